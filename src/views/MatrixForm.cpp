/*
 * Shows the process bars as a graph beside the panel. Redraws are deferred: resizes, the radio
 * buttons and selection changes restart a single-shot 250 ms timer, whose timeout lays out the
 * bars and fills the labels and status bar. The selection window is made with the form and edits
 * the selection it shares; each non-spontaneous showing reloads that selection from its file.
 */
#include "views/MatrixForm.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include "common/TimeStampText.h"
#include "common/Utf8Path.h"
#include "ui/CommonTexts.h"
#include "ui/FormColours.h"
#include "ui/GraphSnapshot.h"
#include "ui/Pictures.h"
#include "ui/PlainStyleSheets.h"
#include "ui/SoundEffects.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowServices.h"
#include "ui_MatrixForm.h"
#include "views/ProcCacheExport.h"
#include "views/ProcessGraph.h"
#include "views/SelectForm.h"

namespace korvane {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TMatrixForm::TMatrixForm(ProcessBarTable& bars, const ProcessFigures& figures, const ProgramFolders& folders,
                         Clock& clock, NumberSeparators separators, WindowServices& services, QWidget* parent)
    : BuiltOnShow(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      bars(bars),
      figures(figures),
      dataFolder(folders.Data),
      pictureFolder(folders.Program / "pic"),
      clock(clock),
      separators(std::move(separators)),
      ui(std::make_unique<Ui::TMatrixForm>()),
      services(services),
      barBaseline(InitialBarBaseline) {
    // The panel and its side windows are seldom the active window; their hints show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Made in the constructor, before the contents are built, so its selection changes can arrive
    // early; DrawProcessBars ignores them until the form is built.
    selectForm = new TSelectForm(selection, bars, dataFolder, services, this);

    TimerGraphDraw = new QTimer(this);
    TimerGraphDraw->setObjectName("TimerGraphDraw");
    TimerGraphDraw->setSingleShot(true);
    // Each restart pushes the draw back, so a burst of resizes or clicks gives one draw 250 ms
    // after the last.
    TimerGraphDraw->setInterval(250);
    connect(TimerGraphDraw, &QTimer::timeout, this, [this] { TimerGraphDrawTimer(); });
    connect(selectForm, &TSelectForm::SelectionChanged, this, [this] { TimerGraphDraw->start(); });
}

void TMatrixForm::BuildContents() {
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    PaintCream(*this);
    TPictureCache pictures(pictureFolder);
    ShowPicture(*ui->ImageUpdate, pictures.Get("update.bmp"));
    // Resizes of the scroll area reach eventFilter, which recomputes the graph's height from them.
    ui->ScrollBoxBars->installEventFilter(this);
    connect(ui->RB1, &QRadioButton::clicked, this, [this] { RB1Click(); });
    // Both radio buttons share one handler; the draw reads RB1's state to choose the view.
    connect(ui->RB2, &QRadioButton::clicked, this, [this] { RB1Click(); });
    connect(ui->BitBtnCopy, &QPushButton::clicked, this, [this] { BitBtnCopyClick(); });
    connect(ui->BitBtnSelect, &QPushButton::clicked, this, [this] { BitBtnSelectClick(); });
    connect(ui->BitBtnSaveCache, &QPushButton::clicked, this, [this] { BitBtnSaveCacheClick(); });
    connect(ui->BitBtnClearCache, &QPushButton::clicked, this, [this] { BitBtnClearCacheClick(); });
    connect(ui->BitBtnClose, &QPushButton::clicked, this, [this] { BitBtnCloseClick(); });
}

TMatrixForm::~TMatrixForm() = default;

void TMatrixForm::DrawProcessBars() {
    // A selection edited before the graph was ever shown has nothing to lay out yet.
    if (!Built()) return;
    const DateTime started = clock.Now();
    ProcessGraphLayout layout = LayOutProcessBars(bars, ui->RB1->isChecked(), selection, barBaseline);
    // Panel widths come only when the layout carries them; otherwise the panels keep their size.
    if (layout.PanelGraphWidth) {
        ui->PanelGraph->resize(*layout.PanelGraphWidth, ui->PanelGraph->height());
        ui->PanelAlign->resize(*layout.PanelAlignWidth, ui->PanelAlign->height());
        ui->PaintBoxBars->resize(ui->PanelGraph->size());
        FitScrollContents();
    }
    const GraphFigureTexts texts = MakeGraphFigureTexts(layout, figures, separators);
    ui->LabelHMax->setText(Q(texts.LabelHMax));
    ui->LabelHMax2->setText(Q(texts.LabelHMax2));
    ui->LabelTMax->setText(Q(texts.LabelTMax));
    ui->LabelValue->setText(Q(texts.LabelValue));
    ui->LabelVisible->setText(Q(texts.LabelVisible));
    // Read before the layout is moved into the paint box.
    const int shown = layout.ShownCount;
    ui->PaintBoxBars->SetLayout(std::move(layout));

    const DateTime finished = clock.Now();
    // The elapsed time runs from before LayOutProcessBars until the layout is handed to the paint
    // box.
    ui->StatusBar1Panel0->setText(Q(GraphStatusText(shown, finished - started)));
    ui->LabelTimeStamp->setText(Q(TimeStampText(finished)));
    ui->LabelPCache->setText(QString::number(bars.ProcessBarCount()));
}

void TMatrixForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from the task bar is not being shown anew.
    if (!event->spontaneous()) FormShow();
}

void TMatrixForm::FormShow() {
    // Only the first showing fills the main window's monitor; later showings keep the user's size
    // and place.
    if (!placed) {
        placed = true;
        FillMonitorOf(*this, services.MainWindow());
    }
    selection.LoadFrom(SelectionFilePath(dataFolder));
    // Plays the check-box sound and schedules a redraw with the reloaded selection.
    RB1Click();
    ui->LabelPCache->setToolTip(
        QStringLiteral("Count of objects storing details of processes - max: %1").arg(ProcessBarSlots));
    ui->StatusBar1Panel1->setText("Process Bars representation: non-linear");
}

bool TMatrixForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->ScrollBoxBars && event->type() == QEvent::Resize) FormResize();
    // The base result is passed on, so the scroll area still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TMatrixForm::FormResize() {
    const int areaHeight = ui->ScrollBoxBars->height();
    // e.g. a 500-pixel area gives a baseline at 460, the align panel 480 high and the graph panel
    // 475 high.
    barBaseline = areaHeight - 40;
    ui->PanelAlign->setGeometry(2, 2, ui->PanelAlign->width(), areaHeight - 20);
    ui->PanelGraph->setGeometry(2, 2, ui->PanelGraph->width(), areaHeight - 25);
    ui->PaintBoxBars->resize(ui->PanelGraph->size());
    FitScrollContents();
    ui->StatusBar1Panel0->setText(" Window is resized, waiting for update ...");
    // The bars are redrawn for the new height only when the timer fires.
    TimerGraphDraw->start();
}

void TMatrixForm::FitScrollContents() {
    QScrollBar* horizontal = ui->ScrollBoxBars->horizontalScrollBar();
    QScrollBar* vertical = ui->ScrollBoxBars->verticalScrollBar();
    // Scroll positions are read first and set again after the contents are resized, so the view
    // does not jump.
    const int left = horizontal->value();
    const int top = vertical->value();
    const QRect panel = ui->PanelAlign->geometry();
    // QRect::right is x plus width minus 1, so a panel at x 2 and 800 wide gives contents 802
    // wide, covering the panel and its offset.
    ui->ScrollBoxContents->resize(panel.right() + 1, panel.bottom() + 1);
    horizontal->setValue(left);
    vertical->setValue(top);
}

void TMatrixForm::RB1Click() {
    services.PlaySound(wave::CheckBox);
    TimerGraphDraw->start();
}

void TMatrixForm::TimerGraphDrawTimer() {
    DrawProcessBars();
    TimerGraphDraw->stop();
}

void TMatrixForm::mousePressEvent(QMouseEvent* event) {
    // Presses the panels and labels leave unanswered arrive here; the status bar does not move the window.
    const bool onStatusBar = ui->StatusBar1->geometry().contains(event->position().toPoint());
    // A left press anywhere else starts a system move, so the window can be dragged by its
    // background.
    if (event->button() == Qt::LeftButton && !onStatusBar) {
        LabelTitleMouseDown();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TMatrixForm::LabelTitleMouseDown() {
    if (QWindow* window = windowHandle()) window->startSystemMove();
}

void TMatrixForm::BitBtnCopyClick() {
    services.PlaySound(wave::Click);
    if (CopyWindowToClipboard(*this)) services.ShowMessageDialog(GraphCopiedText);
}

void TMatrixForm::BitBtnSelectClick() {
    services.PlaySound(wave::Click);
    // The button toggles: a minimised window is restored, a visible one closed and a hidden one
    // shown.
    if (selectForm->isMinimized()) {
        selectForm->showNormal();
    } else if (selectForm->isVisible()) {
        selectForm->close();
    } else {
        selectForm->show();
    }
}

void TMatrixForm::BitBtnSaveCacheClick() {
    services.PlaySound(wave::Click);
    const Result<std::filesystem::path> saved = ExportProcCache(dataFolder, bars, clock.Now());
    if (!saved) {
        // A failed export shows its reason and opens no folder.
        services.ShowMessageDialog(WithReason("Export Failed!", saved.Error()));
        return;
    }
    services.ShowMessageDialog("Process Cache saved to CSV\\ folder!");
    // Opens the csv folder under the data folder; failing to open it gets its own message.
    const bool opened = services.ShellOpen(Utf8FromPath(dataFolder / "csv"));
    if (!opened) services.ShowMessageDialog(FolderOpenErrorText);
}

void TMatrixForm::BitBtnClearCacheClick() {
    services.PlaySound(wave::Function);
    bars.ClearProcessBars();
    // An empty layout clears the painted bars at once, without waiting for the timer.
    ui->PaintBoxBars->SetLayout({});
    ui->LabelVisible->setText("0");
    ui->LabelPCache->setText(QString::number(bars.ProcessBarCount()));
    services.ShowMessageDialog("Process Cache is successfully cleared!");
}

void TMatrixForm::BitBtnCloseClick() {
    services.PlaySound(wave::Click);
    close();
}

}  // namespace korvane
