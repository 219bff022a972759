/*
 * Shows one antivirus scan in a window. ShowScan takes over the started scanner and fills the
 * labels; the window's first showing, or a repeat ShowScan while it is open, restarts the log
 * through PrepareScanLog. A one-second timer then polls the scanner and passes each poll to the
 * ScanLog, whose lines fill the list and whose flags set the buttons and the ProblemFound signal.
 * Closing stops the timer and the log's watching.
 */
#include "antivirus/ScanForm.h"

#include <QCloseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "ui/DialogServices.h"
#include "ui/ElidedText.h"
#include "ui/HintText.h"
#include "ui/PanelServices.h"
#include "ui/PlainStyleSheets.h"
#include "ui/SoundEffects.h"
#include "ui/WindowPlacement.h"
#include "ui_ScanForm.h"

namespace korvane {
namespace {

constexpr int LogLineHeight = 16;

// Each log line on its 16-pixel row: the selected one on a dark gold ground, the others on the
// list's black, the text at the row's top-left corner.
class LogLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the whole row itself: the selected row gets the gold ground with the palette's
    // highlighted text colour, every other row green text on black.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.widget ? option.widget->palette() : option.palette;
        // The painter is saved and restored around the drawing so its pen and font do not carry
        // over to the next row.
        painter->save();
        painter->fillRect(option.rect, selected ? QColor(118, 97, 0) : QColor(Qt::black));
        painter->setFont(option.font);
        painter->setPen(selected ? palette.color(QPalette::HighlightedText) : QColor(0, 255, 0));
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(QColor(Qt::black), 1, Qt::DotLine));
            // The rectangle is one pixel short at right and bottom so the dotted focus frame lies
            // inside the row.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Every row is 16 pixels high whatever its font; only the width comes from the base
        // delegate.
        return {QStyledItemDelegate::sizeHint(option, index).width(), LogLineHeight};
    }
};

}  // namespace

TScanForm::TScanForm(AVCheckList& checkList, Clock& clock, std::filesystem::path dataFolder,
                     DialogServices& services, PanelServices& panel, QWidget* parent)
    : BuiltOnShow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint),
      checkList(checkList),
      clock(clock),
      dataFolder(std::move(dataFolder)),
      services(services),
      panel(panel),
      ui(std::make_unique<Ui::TScanForm>()) {
    // One poll a second: each timeout hands the scanner's state to the log.
    TimerUpdate.setInterval(1000);
    connect(&TimerUpdate, &QTimer::timeout, this, &TScanForm::TimerUpdateTimer);
    log.ScanIsProcessScan = false;
}

void TScanForm::BuildContents() {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    setFixedSize(size());
    ui->ListBoxLog->setItemDelegate(new LogLineDelegate(ui->ListBoxLog));
    connect(ui->BitBtnOk, &QPushButton::clicked, this, [this] { BitBtnOkClick(); });
    connect(ui->BitBtnMark, &QPushButton::clicked, this, [this] { BitBtnMarkClick(); });
}

TScanForm::~TScanForm() = default;

void TScanForm::ShowScan(ScanStart start) {
    EnsureBuilt();
    scanner = std::move(start.Scanner);
    productName = start.ProductName;
    itemsPath = start.ItemsHint;
    logFileName = start.LogFile;
    SetElidedHint(*ui->LabelItems, QString::fromStdString(start.ItemsHint));
    SetElidedText(*ui->LabelItems, QString::fromStdString(start.Items));
    SetElidedText(*ui->LabelLogFile, QString::fromStdString(start.LogFile));
    log.ScanIsProcessScan = start.IsProcessScan;
    log.ScannedPath = start.ItemsHint;
    log.Verdict = start.Verdict;
    // An open window gets no new show event, so the log is restarted here and the window brought
    // forward.
    if (isVisible()) {
        PrepareScanLog();
        if (isMinimized()) showNormal();
        raise();
        return;
    }
    CentreOn(*this, panel.MainWindow());
    show();
}

void TScanForm::ShowMessageDialog(const std::string& text) { services.ShowMessageDialog(text); }

void TScanForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a show made by the program restarts the log; a spontaneous one from the window system,
    // as when the window is restored from the taskbar, keeps it.
    if (!event->spontaneous()) FormShow();
}

void TScanForm::FormShow() { PrepareScanLog(); }

void TScanForm::PrepareScanLog() {
    ui->ListBoxLog->clear();
    AddLines(log.PrepareScanLog(productName));
    ShowButtons();
    TimerUpdate.start();
}

void TScanForm::TimerUpdateTimer() {
    // Without a scanner the poll counts as ended, so the log file is read at once.
    const bool ended = !scanner || scanner->HasEnded();
    const auto logFile = dataFolder / "log" / logFileName;
    // Updates are held while a whole log may be added, so the list repaints once.
    ui->ListBoxLog->setUpdatesEnabled(false);
    AddLines(log.TimerUpdateTimer(ended, logFile));
    ui->ListBoxLog->setUpdatesEnabled(true);
    // Selecting the last row keeps the newest line in view.
    if (ui->ListBoxLog->count() > 0) ui->ListBoxLog->setCurrentRow(ui->ListBoxLog->count() - 1);
    // While the log still watches, the timer keeps polling; once it stops, the scanner is let go
    // and the buttons follow the log's flags.
    if (log.Watching) return;
    TimerUpdate.stop();
    scanner.reset();
    if (log.ProblemFound) emit ProblemFound(QString::fromStdString(log.ScannedPath));
    ShowButtons();
    if (ui->BitBtnOk->isEnabled()) ui->BitBtnOk->setFocus();
}

void TScanForm::AddLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) ui->ListBoxLog->addItem(QString::fromStdString(line));
}

void TScanForm::ShowButtons() {
    ui->BitBtnOk->setEnabled(log.OkEnabled);
    ui->BitBtnMark->setEnabled(log.MarkEnabled);
}

void TScanForm::BitBtnOkClick() {
    services.PlaySound(wave::Click);
    close();
}

void TScanForm::BitBtnMarkClick() {
    // A click does nothing unless the finished log reported the file clean.
    if (!log.MarkEnabled) return;
    services.PlaySound(wave::Function);
    checkList.MarkAVCheck(itemsPath, logFileName, clock.Now());
    close();
}

void TScanForm::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

void TScanForm::FormClose() {
    TimerUpdate.stop();
    log.FormClose();
}

}  // namespace korvane
