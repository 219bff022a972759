/*
 * Implements the Qt window that acts as the TavrelHost for one TavrelRun. The constructor builds
 * the designer form, fixes its size, adds two status-bar panels and loads three pictures from the
 * "pic" subfolder of the program folder. On the first showing only, it clears the log, calls the
 * run's Start and arms a 3-second timer. When the timer fires, it stops itself and calls
 * SendReport. SetRun must therefore come before show, or both calls are skipped. The Show...
 * methods repaint at once, because SendReport runs inside the timer slot and the window paints
 * only through Wait and ProcessEvents.
 */
#include "mailer/TavrelForm.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QStatusBar>

#include "mailer/TavrelRun.h"
#include "ui/ElidedText.h"
#include "ui/FormColours.h"
#include "ui/PlainStyleSheets.h"
#include "ui_TavrelForm.h"

namespace korvane {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

void Repaint(QWidget& widget) { widget.repaint(); }

}  // namespace

// CustomizeWindowHint drops Qt's default decorations, so the window gets only a title, system menu
// and close button: there is no minimise or maximise button.
TTavrelForm::TTavrelForm(const std::filesystem::path& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TTavrelForm>()),
      pictures_(programFolder / "pic"),
      panelSource_(new QLabel),
      panelLog_(new QLabel) {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    // Locks the window at the size the form file gave, so it cannot be resized.
    setFixedSize(size());
    PaintCream(*this);
    // Plain text, so a path or message holding markup characters is shown as written.
    for (QLabel* panel : {panelSource_, panelLog_}) panel->setTextFormat(Qt::PlainText);
    panelSource_->setFixedWidth(150);
    ui->SBar1->addWidget(panelSource_);
    // The source panel keeps its fixed 150 pixels; stretch 1 gives the log panel the rest of the
    // bar.
    ui->SBar1->addWidget(panelLog_, 1);
    ShowPicture(*ui->ImageMail, pictures_.Get("mail.bmp"));
    ShowPicture(*ui->ImageOk, pictures_.Get("flag_green.bmp"));
    ShowPicture(*ui->ImageFailed, pictures_.Get("flag_red.bmp"));
    // Fires once in practice: it is started by FormShow and stopped by its own first timeout.
    Timer1.setInterval(3000);
    connect(&Timer1, &QTimer::timeout, this, &TTavrelForm::Timer1Timer);
}

TTavrelForm::~TTavrelForm() = default;

void TTavrelForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showEvent comes on every showing, for example after a restore; shown_ limits FormShow to the
    // first one.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TTavrelForm::FormShow() {
    ui->ListBoxLog->clear();
    // Without SetRun, run_ stays null and the window shows an empty log and never sends.
    if (run_) run_->Start();
    move(10, 10);
    Timer1.start();
    raise();
    activateWindow();
}

void TTavrelForm::Timer1Timer() {
    // Stopped before SendReport, because SendReport's Wait runs nested event loops that still
    // deliver timer events; a running timer would fire again there and re-enter SendReport.
    Timer1.stop();
    if (run_) run_->SendReport();
}

void TTavrelForm::ShowLog(const std::vector<std::string>& lines) {
    ui->ListBoxLog->clear();
    for (const std::string& line : lines) ui->ListBoxLog->addItem(Q(line));
    // Selects the last line, the newest, so it stands out after a whole reload.
    ui->ListBoxLog->setCurrentRow(ui->ListBoxLog->count() - 1);
}

void TTavrelForm::AddLogLine(const std::string& line) {
    ui->ListBoxLog->addItem(Q(line));
    ui->ListBoxLog->setCurrentRow(ui->ListBoxLog->count() - 1);
    // Scrolls as each line arrives, so the newest step stays visible during a send.
    ui->ListBoxLog->scrollToBottom();
}

void TTavrelForm::SetSourcePanel(const std::string& text) { SetElidedText(*panelSource_, Q(text)); }
void TTavrelForm::SetLogPanel(const std::string& text) { SetElidedText(*panelLog_, Q(text)); }

void TTavrelForm::ShowMailSettings(const MailSettings& settings) {
    ui->ModEditSender->setText(Q(settings.Sender));
    ui->ModEditRecipient->setText(Q(settings.Recipient));
    ui->ModEditSMTP->setText(Q(settings.Server));
    // A stored index outside the combo's range leaves the current choice untouched instead of
    // clearing it.
    if (settings.PortIndex >= 0 && settings.PortIndex < ui->MCPortSelect->count())
        ui->MCPortSelect->setCurrentIndex(settings.PortIndex);
    ui->CheckBoxTLS->setChecked(settings.UseTls);
    if (settings.SslMethodIndex >= 0 && settings.SslMethodIndex < ui->MCSSLMethod->count())
        ui->MCSSLMethod->setCurrentIndex(settings.SslMethodIndex);
    ui->CheckBoxGraph->setChecked(settings.GraphAttach);
}

void TTavrelForm::ShowMessageWithoutWaiting(const std::string& text) {
    // A child of the window: it never keeps the program alive once the window has closed.
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), Q(text), QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    // With show instead of exec the caller is not blocked, and DeleteOnClose frees the box when
    // its OK is clicked.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    // Painted now, because the run goes on blocking the window right after this returns.
    box->repaint();
}

void TTavrelForm::ProcessEvents() { QApplication::processEvents(); }

void TTavrelForm::ShowMailImage(bool visible) {
    ui->ImageMail->setVisible(visible);
    Repaint(*ui->ImageMail);
}

void TTavrelForm::ShowConnected() {
    ui->ShapeCon->setVisible(true);
    Repaint(*ui->ShapeCon);
}

void TTavrelForm::ShowBits() {
    ui->LabelBits->setVisible(true);
    Repaint(*ui->LabelBits);
}

void TTavrelForm::ColourConnection(bool sent) {
    const QColor colour = sent ? QColor(39, 201, 31) : QColor(214, 214, 214);
    ui->ShapeCon->setBrushColor(colour);
    ui->ShapeCon->setPenColor(colour);
    Repaint(*ui->ShapeCon);
}

void TTavrelForm::ShowResult(bool ok) {
    (ok ? ui->ImageOk : ui->ImageFailed)->setVisible(true);
    repaint();
}

void TTavrelForm::Wait(int milliseconds) {
    // The window keeps painting while the run waits; nothing else of the run moves meanwhile.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // User input is held back, so a click on the close button takes effect only after the wait
    // ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void TTavrelForm::CloseWindow() { close(); }

}  // namespace korvane
