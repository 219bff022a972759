/*
 * Runs the main panel window and turns what the monitoring session hands it into label texts,
 * pictures, positions and colours. The constructor and FormCreate build the interface and wire
 * buttons, timers and event filters. The first show emits FirstShowing, and the session answers
 * through ShowStart, which applies the settings, loads the pictures and starts the draw timer.
 * Each timer tick emits CycleStep, and the cycle calls back into the Show methods. shownMemory
 * caches the last memory view so unchanged texts are skipped, and manualDrag with dragOffset carry
 * a window drag across mouse events. Closing sets closed_, stops the timers, saves the position,
 * emits Closing and quits the application.
 */
#include "monitor/MainForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "antivirus/AntivirInfoForm.h"
#include "antivirus/AntivirIni.h"
#include "antivirus/AntivirusMark.h"
#include "common/TextFile.h"
#include "cpu/CPUForm.h"
#include "detection/DetectedProcForm.h"
#include "monitor/WorkingFolders.h"
#include "settings/SettingsForm.h"
#include "ui/CommonTexts.h"
#include "ui/ElidedText.h"
#include "ui/FormColours.h"
#include "ui/HintText.h"
#include "ui/Pictures.h"
#include "ui/PlainStyleSheets.h"
#include "ui/SoundEffects.h"
#include "ui_MainForm.h"
#include "views/MatrixForm.h"
#include "views/ProcessListForm.h"
#include "views/TopProcForm.h"

namespace korvane {
namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Sets a label over the graph to its text and narrows it to that text, keeping the edge or the
// centre its alignment holds, so the bars beside the text still answer the mouse with their hints.
void SetFittedText(QLabel& label, const QString& text) {
    label.setText(text);
    label.ensurePolished();  // the font of the label's style sheet
    const QRect old = label.geometry();
    // Four pixels of slack are added to the text's advance, and an empty text gives a zero-wide
    // label that covers no bars at all.
    const int width = text.isEmpty() ? 0 : label.fontMetrics().horizontalAdvance(text) + 4;
    int left = old.left();
    // A right-aligned label keeps its right edge. With an old left of 100 and width 50 (right 149)
    // and a new width of 30, left becomes 149 + 1 - 30 = 120, so the right edge stays at 149.
    if (label.alignment() & Qt::AlignRight) left = old.right() + 1 - width;
    // Checked after the right alignment, so centring wins if both flags are set. With old left 100
    // and width 50, the centre x is (100 + 149) / 2 = 124, and a new width of 30 gives left 124 +
    // 1 - 15 = 110.
    if (label.alignment() & Qt::AlignHCenter) left = old.center().x() + 1 - width / 2;
    label.setGeometry(left, old.top(), width, old.height());
}

// The labels whose click opens the per-process graph.
std::array<QWidget*, 4> MatrixLabels(Ui::TMainForm& ui) {
    // eventFilter sends a left-button release on any of these four labels to Label1Click.
    return {ui.Label1, ui.Label5, ui.Label13, ui.Label14};
}

// The controls that move the window when dragged with the left button.
std::vector<QWidget*> DragControls(Ui::TMainForm& ui) {
    // InstallDragHandlers makes the form the event filter of each of these controls, and
    // eventFilter's press, move and release branch then moves the window. ImageCtrl and ImageTitle
    // are here too, so their own handling in eventFilter runs first.
    return {
        ui.ShapeCanvas,      ui.ShapeRAMInfo,    ui.ShapeHistory,     ui.ShapeHeader,      ui.ShapeFooter,
        ui.ShapeMsg1,        ui.ShapeMsg2,       ui.ShapeTheoretical, ui.ShapeC1,          ui.ShapeC2,
        ui.ShapeC3,          ui.ShapeC4,         ui.ShapeLeft,        ui.ShapeRight,       ui.ImageHills,
        ui.ImageCtrl,        ui.ImageArrow,      ui.ImageTitle,       ui.PBarCPU,          ui.Label2,
        ui.Label3,           ui.Label6,          ui.Label7,           ui.Label8,           ui.Label9,
        ui.Label10,          ui.Label11,         ui.LabelTotal,       ui.LabelFree,        ui.LabelLoad,
        ui.LabelPerf,        ui.LabelTopProcess, ui.LabelProcCount,   ui.LabelLHis,        ui.LabelInfo,
        ui.LabelWarning,     ui.LabelTPName,     ui.LabelMenu,        ui.LabelTheoretical, ui.LabelDetected,
        ui.LabelOverallPerf, ui.LabelPageFile,   ui.GraphBars,        ui.ShapeVonalak,     ui.ShapeVonalak2,
        ui.ShapeVonalak3};
}

// The pictures the main window loads once at its first showing, with the picture of pic/ each shows.
std::vector<std::pair<QLabel*, const char*>> StartPictures(Ui::TMainForm& ui) {
    // Names are looked up in the picture cache rooted at the program folder's pic directory.
    // LoadStartPictures gathers every one that fails to load into a single warning.
    return {{ui.ImageGauge, "gauge.bmp"},
            {ui.ImagePotionRed, "potion_red.bmp"},
            {ui.ImagePotionGreen, "potion_green.bmp"},
            {ui.ImagePotionBlue, "potion_blue.bmp"},
            {ui.ImageInfo, "flag_green.bmp"},
            {ui.ImageWarning, "flag_red.bmp"},
            {ui.ImageDetected, "flag_yellow.bmp"},
            {ui.ImageDelta, "delta.bmp"},
            {ui.ImageYingYang, "yingyang.bmp"},
            {ui.ImageMemCompression, "compress.bmp"},
            {ui.ImageBottleneck, "bottleneck.bmp"},
            {ui.ImageMultiMonitors, "multiple_monitors.bmp"},
            {ui.ImageBugCheck, "bug_red_up.bmp"},
            {ui.ImageTitle, "title.bmp"},
            {ui.ImageArrow, "up_down.bmp"},
            {ui.ImageGear, "gear0.bmp"}};
}

}  // namespace

// stress is built from stressObjects, which the class declares before it, so that member is
// already constructed when stress is initialised.
TMainForm::TMainForm(const PanelData& data, DialogServices& services, ShellServices& shell, QWidget* parent)
    : QWidget(parent),
      data(data),
      services(services),
      shell(shell),
      ui(std::make_unique<Ui::TMainForm>()),
      pictures(data.ProgramFolder / "pic"),
      stressObjects(data.ProgramFolder),
      stress(stressObjects, data.Random, data.Separators) {
    // setupUi must run before FormCreate, since everything FormCreate wires goes through ui.
    ui->setupUi(this);
    ApplyPlainStyleSheets(*this);
    // The panel and its side windows are seldom the active window; their hints show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // None of the timers set up here is started. The draw timer starts in ShowStart, so no cycle
    // step runs before the session's start view has been applied.
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
    // Stays on top once the settings say so.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The draw timer gives one CycleStep per 500 ms tick.
    setFixedSize(MainWindowWidth, MainWindowHeight);
    TimerDraw.setInterval(500);
    connect(&TimerDraw, &QTimer::timeout, this, &TMainForm::TimerDrawTimer);

    // Prime the sampler so that the first CPU step of the cycle already has two samples.
    data.Sampler.SampleProcessorTimes();
    DeleteOversizedAVCheck(data.DataFolder);

    // The bar widget is given the run state's graph once. ShowGraph later only tells it that bars
    // changed.
    ui->GraphBars->SetBars(data.State.Graph);
    // The overlays are raised only after the bars are set up, so the lines, labels and animation
    // pictures stay on top of them.
    RaiseOverlays();
    // activated fires only on a user's choice, not on setCurrentIndex. So filling the selector
    // does not trigger MCCPUSelectClick, and SelectCoreFromCpuWindow has to call it itself.
    connect(ui->MCCPUSelect, qOverload<int>(&QComboBox::activated), this, [this] { MCCPUSelectClick(); });
    InstallDragHandlers();

    TimerBtnAutoHide.setInterval(5000);
    connect(&TimerBtnAutoHide, &QTimer::timeout, this, &TMainForm::TimerBtnAutoHideTimer);
    TimerDebug.setInterval(10);
    connect(&TimerDebug, &QTimer::timeout, this, &TMainForm::TimerDebugTimer);
    connect(ui->BitBtnStartTest, &QToolButton::clicked, this, &TMainForm::BitBtnStartTestClick);
    connect(ui->BitBtnStopTest, &QToolButton::clicked, this, &TMainForm::BitBtnStopTestClick);
    TimerAnimate.setInterval(5);
    connect(&TimerAnimate, &QTimer::timeout, this, &TMainForm::TimerAnimateTimer);
    // Mouse tracking delivers MouseMove to ImageCtrl without a button held, which eventFilter
    // passes on to ImageCtrlMouseMove.
    ui->ImageCtrl->setMouseTracking(true);
    for (QWidget* control : MatrixLabels(*ui)) {
        control->setCursor(Qt::PointingHandCursor);
        control->installEventFilter(this);
    }
    ui->ImageAntivir->setCursor(Qt::PointingHandCursor);
    ui->ImageAntivir->installEventFilter(this);
    connect(ui->BitBtnPause, &QToolButton::clicked, this, &TMainForm::BitBtnPauseClick);
    connect(ui->BitBtnPlay, &QToolButton::clicked, this, &TMainForm::BitBtnPlayClick);
    MenuClick(ui->BitBtnCopy, &TMainForm::BitBtnCopyClick);
    MenuClick(ui->BitBtnMinimize, &TMainForm::BitBtnMinimizeClick);
    // close() goes through closeEvent, which saves the position, emits Closing and quits the
    // application.
    connect(ui->BitBtnClose, &QToolButton::clicked, this, [this] {
        services.PlaySound(wave::MenuClick);
        close();
    });
    connect(ui->BitBtnTopProcList, &QToolButton::clicked, this, [this] { ToggleWindow(side.TopProc); });
    connect(ui->BitBtnProcList, &QToolButton::clicked, this, [this] { ToggleWindow(side.ProcList); });
    connect(ui->BitBtnProcGraph, &QToolButton::clicked, this, [this] { ToggleWindow(side.Matrix); });
    connect(ui->BitBtnDetected, &QToolButton::clicked, this, [this] { ToggleWindow(side.Detected); });
    connect(ui->BitBtnCPU, &QToolButton::clicked, this, [this] { ToggleWindow(side.CPU); });
    // The log and csv folders are opened under the data folder, and the picture folder under the
    // program folder.
    connect(ui->BitBtnLog, &QToolButton::clicked, this, [this] { OpenFolder(data.DataFolder / "log"); });
    connect(ui->BitBtnCSV, &QToolButton::clicked, this, [this] { OpenFolder(data.DataFolder / "csv"); });
    connect(ui->BitBtnImg, &QToolButton::clicked, this, [this] { OpenFolder(data.ProgramFolder / "pic"); });
    // A missing settings window makes the button only play its sound. On opening, the maxima are
    // filled in at once, and TimerDrawTimer keeps them current while the window stays visible.
    connect(ui->BitBtnSettings, &QToolButton::clicked, this, [this] {
        services.PlaySound(wave::MenuClick);
        if (!side.Settings) return;
        if (side.Settings->isVisible()) {
            side.Settings->close();
        } else {
            side.Settings->show();
            side.Settings->ShowMaxima(Maxima());
        }
    });
    connect(ui->BitBtnAbout, &QToolButton::clicked, this, [this] {
        services.PlaySound(wave::MenuClick);
        // exec shows the about dialog as a modal window and returns only when it closes.
        if (side.About) side.About->exec();
    });
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window shows again after being minimised or hidden, so the shown flag lets FirstShowing go
    // out only once.
    if (shown) return;
    shown = true;
    emit FirstShowing();
}

std::vector<MonitorInfo> TMainForm::DesktopMonitors() const {
    std::vector<MonitorInfo> monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Sizes come from QScreen::size in device-independent pixels, and exactly one entry is marked
    // primary when it matches the primary screen.
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back({screen->size().width(), screen->size().height(), screen == primary});
    return monitors;
}

void TMainForm::ShowStart(const SessionStartView& view) {
    // The selector must be filled before MCCPUSelectClick reads its current index and text. That
    // call's status line is then replaced by view.StatusLine further down.
    FillCoreSelectors(view.CoreSelectorItems, view.SelectedCore);
    if (cpuForm) cpuForm->SetProcessorTexts(view.ProcessorTexts);
    MCCPUSelectClick();
    // The multiple-monitors icon is only ever shown here, never hidden.
    if (view.MultipleMonitorsHint) {
        ui->ImageMultiMonitors->setToolTip(Q(*view.MultipleMonitorsHint));
        ui->ImageMultiMonitors->setVisible(true);
    }
    ApplySettings(view);
    LoadStartPictures();
    if (side.Detected) side.Detected->EventLogLoaded();
    // Without waiting: the first showing goes on, and the cycle starts, under the message.
    for (const std::string& message : view.Messages) services.ShowMessageWithoutWaiting(message);
    if (cpuForm) cpuForm->ShowOptions();
    ApplyGraphOptions(view.GraphOptions);
    ShowBackground(view.BackgroundPicture);

    // The timer starts before the terms dialog, so cycle steps keep running inside exec's nested
    // event loop while the terms wait.
    TimerDraw.start();
    SetInfo(view.StatusLine);
    if (view.Settings.ShowTerms && side.Terms) side.Terms->exec();
    // A termination signal while the terms waited has closed the panel: ask nothing more.
    if (closed_) return;
    // The web page opens only when the question is answered yes, and the error message appears
    // only when ShellOpen reports failure.
    if (view.InvitationToAsk && services.AskQuestion(view.InvitationToAsk->Question) &&
        !shell.ShellOpen(view.InvitationToAsk->Page))
        services.ShowStandardMessage(WebpageOpenErrorText);
}

void TMainForm::ApplySettings(const SessionStartView& view) {
    const Settings& options = data.Options;
    // The window moves only when the start view carries a saved position; otherwise it keeps where
    // it was placed.
    if (view.Settings.Position) move(view.Settings.Position->Left, view.Settings.Position->Top);
    services.SetSoundsEnabled(options.CheckBoxSounds);
    if (side.Settings) {
        side.Settings->ShowOptions();
        side.Settings->SetPassword(view.Settings.Password);
        if (view.Settings.Autorun) side.Settings->ShowAutorun(*view.Settings.Autorun);
        // From here on a click of the autorun box registers or removes the entry.
        side.Settings->ArmRunAtStartup();
        side.Settings->RunAutoWarningClick();
    }
    if (view.Settings.Autorun) ShowAutorun(*view.Settings.Autorun);
    // When automatic warnings are on, the red mail icon is shown; otherwise the mail picture is
    // cleared.
    ShowMailIcon(options.CheckBoxAutoWarning);
    // Window flags change only once the window is on the screen.
    QTimer::singleShot(0, this, [this] {
        ApplyOnTop(data.Options.CheckBoxOnTop);
        CheckBoxMenuVisibleClick();
    });
}

void TMainForm::ApplyOnTop(bool onTop) {
    for (QWidget* window :
         std::initializer_list<QWidget*>{this, side.ProcList, side.TopProc, side.Settings}) {
        // Windows already in the wanted state are skipped, which spares them a needless hide and
        // show.
        if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) continue;
        const bool visible = window->isVisible();
        // Changing window flags hides a visible window in Qt, so it is shown again on the next
        // line.
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        if (visible) window->show();
    }
    // The panel goes below the other windows, and a visible settings window is then raised above
    // everything.
    lower();
    if (side.Settings && side.Settings->isVisible()) side.Settings->raise();
}

void TMainForm::ShowSoundIcon() {
    // The icon and its hint follow the current sound setting of the services.
    const SoundIcon soundIcon = SoundIconFor(services.SoundsEnabled());
    LoadPic(*ui->ImageSound, soundIcon.File);
    ui->ImageSound->setToolTip(Q(soundIcon.Hint));
}

void TMainForm::ShowAutorun(const AutorunView& view) {
    if (view.IconShown) {
        LoadPic(*ui->ImageAutoRun, "autorun.bmp");
    } else {
        ClearPicture(*ui->ImageAutoRun);
    }
    if (view.IconHint) ui->ImageAutoRun->setToolTip(Q(*view.IconHint));
}

void TMainForm::ShowMailIcon(bool armed) {
    if (armed) {
        LoadPic(*ui->ImageMail, "mail_red.bmp");
    } else {
        ClearPicture(*ui->ImageMail);
    }
}

void TMainForm::FillCoreSelectors(const std::vector<std::string>& items, int selected) {
    // The selector is cleared before refilling so items never pile up, and the CPU window's
    // selector is given the same items and selection.
    ui->MCCPUSelect->clear();
    for (const auto& item : items) ui->MCCPUSelect->addItem(Q(item));
    ui->MCCPUSelect->setCurrentIndex(selected);
    if (cpuForm) cpuForm->FillSelector(items, selected);
}

bool TMainForm::LoadPic(QLabel& image, const std::string& file) {
    // Returns what ShowPicture reports for the cached picture, and LoadStartPictures counts a
    // false as a missing file.
    return ShowPicture(image, pictures.Get(file));
}

void TMainForm::LoadStartPictures() {
    std::string missing;
    const auto load = [&](QLabel& image, const std::string& file) {
        // Names are joined with ", ". If gauge.bmp and delta.bmp both fail, the warning reads
        // "Missing pictures in the pic folder: gauge.bmp, delta.bmp".
        if (!LoadPic(image, file)) missing += (missing.empty() ? "" : ", ") + file;
    };
    for (const auto& [image, file] : StartPictures(*ui)) load(*image, file);
    const SoundIcon soundIcon = SoundIconFor(services.SoundsEnabled());
    load(*ui->ImageSound, soundIcon.File);
    ui->ImageSound->setToolTip(Q(soundIcon.Hint));
    // Buttons with an empty glyph property are left alone. A null picture is reported as missing
    // but still set, leaving the button without an icon.
    for (QToolButton* button : MenuButtons(true)) {
        const std::string glyph = button->property("glyph").toString().toStdString();
        if (glyph.empty()) continue;
        const QPixmap& picture = pictures.Get(glyph);
        if (picture.isNull()) missing += (missing.empty() ? "" : ", ") + glyph;
        button->setIcon(picture);
    }
    if (!missing.empty()) SetWarning("Missing pictures in the pic folder: " + missing);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Set before anything else, so a ShowStart still waiting in the terms dialog sees the close
    // once exec returns.
    closed_ = true;
    FormClose();
    QWidget::closeEvent(event);
    // Closing the panel ends the program, even while side windows are still open.
    QCoreApplication::quit();
}

void TMainForm::FormClose() {
    // The timer stops first so no cycle step runs after Closing. The position is stored in the
    // options before Closing, so the session writes the new one.
    TimerDraw.stop();
    data.Options.Left = x();
    data.Options.Top = y();
    // A stress test still running ends without its summary, and its objects are freed.
    TimerDebug.stop();
    if (stress.Running()) stress.Abandon();
    emit Closing();
}

void TMainForm::ShowCloseErrors(const std::vector<std::string>& errors) {
    // No errors means nothing is shown; otherwise they are joined one per line into a single
    // message.
    if (errors.empty()) return;
    std::string text;
    for (const std::string& error : errors) text += (text.empty() ? "" : "\n") + error;
    // A close for a termination signal (a logout) puts it on the standard error, since no one may
    // be there to read a window.
    services.ShowMessageDialog(text);
}

HistoryMaxima TMainForm::Maxima() const {
    // The maxima are the memory history's highest load, the highest process count and the highest
    // total CPU usage.
    return {data.Memory.Stats().HistoryMaxLoad, data.State.Processes.MaxProcessCount,
            data.Cpu.MaxTotalCpuUsage};
}

void TMainForm::TimerDrawTimer() {
    emit CycleStep();
    // The maxima are refreshed on each tick only while the settings window is visible.
    if (side.Settings && side.Settings->isVisible()) side.Settings->ShowMaxima(Maxima());
}

void TMainForm::MCCPUSelectClick() {
    services.PlaySound(wave::CheckBox);
    // The same index goes to the CPU statistics and to the CPU window. Logging off with a selected
    // text of Core 0 gives "Monitoring Core 0 is started, logging Disabled!".
    data.Cpu.Select(ui->MCCPUSelect->currentIndex());
    if (cpuForm) cpuForm->SelectCore(ui->MCCPUSelect->currentIndex());
    const std::string text = ui->MCCPUSelect->currentText().toStdString();
    SetInfo("Monitoring " + text + " is started, logging " +
            (data.Options.CheckBoxCPULog ? "Enabled!" : "Disabled!"));
}

// The bar widget is a sibling in the same window, so these overlays must be raised above it to
// stay visible and clickable.
void TMainForm::RaiseOverlays() {
    // Lines, labels and the animation pictures stay above the bars.
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->ShapeMin, ui->ShapeMax, ui->ShapeProc, ui->LabelTPName, ui->LabelDelta, ui->ImageDelta,
             ui->ImageAB, ui->ImageAB2, ui->ImageAB3, ui->ImageAB4})
        control->raise();
}

bool TMainForm::CpuWindowVisible() const { return cpuForm && cpuForm->isVisible(); }

void TMainForm::ShowCpuWindow(const CpuWindowView& view) {
    if (cpuForm) cpuForm->ShowStatistics(view);
}

void TMainForm::ShowCpuLogRecords(std::size_t records) {
    if (cpuForm) cpuForm->ShowRecordCount(records);
}

void TMainForm::SelectCoreFromCpuWindow(int index) {
    // setCurrentIndex does not emit activated, so the click handler runs here explicitly. It also
    // echoes the selection back to the CPU window.
    ui->MCCPUSelect->setCurrentIndex(index);
    MCCPUSelectClick();
}

void TMainForm::SetInfo(const std::string& text) { SetElidedText(*ui->LabelInfo, Q(text)); }

void TMainForm::SetWarning(const std::string& text) {
    SetElidedText(*ui->LabelWarning, Q(text));
    // An empty warning hides both the text and its red flag, and any non-empty one shows both.
    ui->LabelWarning->setVisible(!text.empty());
    ui->ImageWarning->setVisible(!text.empty());
}

void TMainForm::RefillCoreSelectors(const std::vector<std::string>& items, int selected) {
    FillCoreSelectors(items, selected);
}

void TMainForm::ShowCpuStep(const CpuStepView& view) {
    // A progress bar repaints itself at once on a new value, a whole repaint of the window of its
    // own; held back while it changes, it is drawn with the rest of the tick.
    if (ui->PBarCPU->value() != view.PBarPosition) {
        ui->PBarCPU->setUpdatesEnabled(false);
        ui->PBarCPU->setValue(view.PBarPosition);
        ui->PBarCPU->setUpdatesEnabled(true);
    }
    ui->LabelCPUUsage->setText(Q(view.LabelCPUUsage));
}

void TMainForm::ShowMemory(const MemoryView& view, bool indicatorsVisible) {
    // A step mostly repeats the last one: only the texts and the level that changed reach the
    // controls, which spares a conversion and a comparison in each for every tick.
    const MemoryView* last = shownMemory ? &*shownMemory : nullptr;
    // Compares one text member through a pointer to member, and counts as changed whenever there
    // is no earlier view.
    const auto changed = [&](std::string MemoryView::*text) { return !last || view.*text != last->*text; };
    if (changed(&MemoryView::LabelTotal)) ui->LabelTotal->setText(Q(view.LabelTotal));
    if (changed(&MemoryView::LabelFree)) ui->LabelFree->setText(Q(view.LabelFree));
    if (changed(&MemoryView::LabelLoad)) ui->LabelLoad->setText(Q(view.LabelLoad));
    // The arrow is reloaded only on steps whose view carries one, so otherwise the last arrow
    // stays.
    if (view.Arrow) {
        LoadPic(*ui->ImageArrow, view.Arrow->Picture);
        ui->ImageArrow->setToolTip(view.Arrow->Hint);
    }
    if (changed(&MemoryView::LabelOverallPerf)) ui->LabelOverallPerf->setText(Q(view.LabelOverallPerf));
    if (view.BottleneckHint) ui->ImageBottleneck->setToolTip(Q(*view.BottleneckHint));
    ui->ImageBottleneck->setVisible(view.BottleneckVisible);

    const QColor level = ToQColor(view.Level.Colour);
    // The level counts as new when its number or its colour differs, and on the first step.
    const bool newLevel =
        !last || last->Level.Level != view.Level.Level || last->Level.Colour != view.Level.Colour;
    if (newLevel) {
        ui->LabelPerf->setText(view.Level.Caption);
        SetTextColour(*ui->LabelLoad, view.Level.Colour);
        ui->ShapePerf->setBrushColor(level);
        ui->ShapePerf->setToolTip(QString());
    }
    const std::array<TShape*, 5> legends{ui->ShapeLegend1, ui->ShapeLegend2, ui->ShapeLegend3,
                                         ui->ShapeLegend4, ui->ShapeLegend5};
    // Only levels 1 to 5 have a legend swatch, indexed by level minus one, so level 3 paints
    // ShapeLegend3. Other swatches keep their last colour.
    if (view.Level.Level >= 1 && view.Level.Level <= 5 && (newLevel || changed(&MemoryView::LegendHint))) {
        TShape* legend = legends[static_cast<std::size_t>(view.Level.Level - 1)];
        legend->setBrushColor(level);
        legend->setToolTip(Q(view.LegendHint));
    }
    // The six corner and side indicators are shown or hidden on every step, and coloured only
    // while shown.
    for (TShape* indicator :
         {ui->ShapeC1, ui->ShapeC2, ui->ShapeC3, ui->ShapeC4, ui->ShapeLeft, ui->ShapeRight}) {
        indicator->setVisible(indicatorsVisible);
        if (indicatorsVisible) indicator->setBrushColor(level);
    }
    // Assigned into the kept strings, so a step allocates nothing for it.
    if (shownMemory)
        *shownMemory = view;
    else
        shownMemory = view;
}

void TMainForm::ShowGraph(const HistoryGraph&, const GraphView& view) {
    // The widget compares the bars against its last drawing itself, so this call only starts the
    // repaint of what differs.
    ui->GraphBars->BarsChanged();
    const auto moveTop = [](QWidget* control, int top) { control->move(control->x(), top); };
    // Controls hidden by the graph options are not moved, and the shapes move before the labels
    // that read their new tops.
    if (ui->ShapeMin->isVisibleTo(this)) moveTop(ui->ShapeMin, view.ShapeMinTop);
    if (ui->ShapeMax->isVisibleTo(this)) moveTop(ui->ShapeMax, view.ShapeMaxTop);
    if (ui->ShapeProc->isVisibleTo(this)) moveTop(ui->ShapeProc, view.ShapeProcTop);
    if (ui->LabelMax->isVisibleTo(this)) {
        ui->LabelMax->setText(Q(view.LabelMax));
        // Labels follow their line. With ShapeMax at y 100, LabelMax moves to 70 and the red
        // potion to 82.
        moveTop(ui->LabelMax, ui->ShapeMax->y() - 30);
        moveTop(ui->ImagePotionRed, ui->ShapeMax->y() - 18);
    }
    if (ui->LabelMin->isVisibleTo(this)) {
        ui->LabelMin->setText(Q(view.LabelMin));
        moveTop(ui->LabelMin, ui->ShapeMin->y() + 4);
        moveTop(ui->ImagePotionGreen, ui->ShapeMin->y() + 16);
    }
    // The top-process caption, its potion and its name all depend on the name label being visible,
    // and follow ShapeProc.
    if (ui->LabelTPName->isVisibleTo(this)) {
        ui->LabelTProc->setText(Q(view.LabelTProc));
        moveTop(ui->LabelTProc, ui->ShapeProc->y() - 30);
        moveTop(ui->ImagePotionBlue, ui->ShapeProc->y() - 18);
        moveTop(ui->LabelTPName, ui->ShapeProc->y() - 16);
    }
    if (ui->LabelDelta->isVisibleTo(this)) {
        // The delta label is narrowed to its text first and then moved below the maximum line.
        SetFittedText(*ui->LabelDelta, Q(view.LabelDelta));
        moveTop(ui->LabelDelta, ui->ShapeMax->y() + 2);
        moveTop(ui->ImageDelta, ui->ShapeMax->y() - 16);
    }
    if (ui->LabelLHis->isVisibleTo(this)) ui->LabelLHis->setText(Q(view.LabelLHis));
}

void TMainForm::ShowProcessStep(const ProcessStepView& view) {
    ui->LabelPageFile->setText(Q(view.LabelPageFile));
    ui->ImageMemCompression->setVisible(view.MemCompressionVisible);
    ui->LabelTopProcess->setText(Q(view.LabelTopProcess));
    ui->LabelTopProcess->setToolTip(HintText(view.TopProcessHint));
    // Narrowed to its text so that the bars beside the name still show their hints.
    SetFittedText(*ui->LabelTPName, Q(view.LabelTPName));
    ui->LabelTPName->setToolTip(HintText(view.TPNameHint));
}

void TMainForm::ShowProcessIndicators(const ProcessIndicatorsView& view) {
    // The count texts and colours change only while counts are shown, but the safe-level shape is
    // updated on every call.
    if (view.CountsShown) {
        ui->LabelProcCount->setText(Q(view.LabelProcCount));
        ui->ShapeCount->setBrushColor(ToQColor(view.ShapeCountColour));
        ui->ShapeCount->setToolTip(Q(view.ShapeCountHint));
        ui->LabelTheoretical->setText(Q(view.LabelTheoretical));
        SetTextColour(*ui->LabelTheoretical, view.TheoreticalColour);
    }
    ui->ShapeSafe->setBrushColor(ToQColor(view.ShapeSafeColour));
    ui->ShapeSafe->setToolTip(Q(view.ShapeSafeHint));
}

void TMainForm::SaveListWindows() {
    // Saves the state of the three list windows; RestoreListWindows below restores it in the same
    // order.
    if (side.ProcList) side.ProcList->SaveListState();
    if (side.TopProc) side.TopProc->SaveListState();
    if (side.Detected) side.Detected->SaveListState();
}

void TMainForm::ProcessSnapshotTaken() {
    if (side.ProcList) side.ProcList->RowsRefilled();
    // The per-process bars are redrawn only while their window is visible.
    if (side.Matrix && side.Matrix->isVisible()) side.Matrix->DrawProcessBars();
}

void TMainForm::ShowAntivirusMark(const TAntivirInfo& info) {
    // The information is always kept for the click. The mark itself is drawn only on the first
    // call, while the image is still hidden.
    antivirInfo = info;
    if (ui->ImageAntivir->isVisible()) return;
    const AntivirusMarkView mark = AntivirusMarkOf(info);
    LoadPic(*ui->ImageAntivir, mark.Picture);
    ui->ImageAntivir->setToolTip(HintText(mark.Hint));
    ui->ImageAntivir->setVisible(true);
    SetInfo(mark.Info);
    if (side.ProcList) side.ProcList->ShowScanButtons();
}

void TMainForm::DetectedEventLogGrew() {
    if (side.Detected) side.Detected->EventLogGrew(false);
}

void TMainForm::ImageAntivirClick() {
    if (side.AntivirInfo)
        side.AntivirInfo->ShowInfo(antivirInfo, AntivirIniPath({data.ProgramFolder, data.DataFolder}));
}

void TMainForm::RestoreListWindows() {
    if (side.ProcList) side.ProcList->RestoreListState();
    if (side.TopProc) side.TopProc->RestoreListState();
    if (side.Detected) side.Detected->RestoreListState();
}

void TMainForm::ShowRecentlyDetected(const std::string& label, const std::string& hint) {
    SetElidedHint(*ui->LabelDetected, Q(hint));
    SetElidedText(*ui->LabelDetected, Q(label));
}

void TMainForm::ShowRuntime(const std::string& text) { ui->LabelRuntime->setText(Q(text)); }

bool TMainForm::ShowGearFrame(int frame) {
    // The file name is built from the frame number, so frame 3 loads gear3.bmp. A failed load
    // hides the gear and returns false to the caller.
    const bool loaded = LoadPic(*ui->ImageGear, "gear" + std::to_string(frame) + ".bmp");
    if (!loaded) ui->ImageGear->setVisible(false);
    return loaded;
}

void TMainForm::ShowMailArmed() { LoadPic(*ui->ImageMail, "mail.bmp"); }

void TMainForm::ShowMailPausing() {
    LoadPic(*ui->ImageMail, "mail_red.bmp");
    // repaint() paints at once instead of queueing an update, so the red icon is on screen before
    // the caller goes on.
    ui->ImageMail->repaint();
}

void TMainForm::FillReportLabels(ReportFigures& f) const {
    // The report quotes the captions exactly as the labels show them now, plus whether the window
    // is minimised.
    const auto text = [](const QLabel* label) { return label->text().toStdString(); };
    f.LabelRuntime = text(ui->LabelRuntime);
    f.LabelPerf = text(ui->LabelPerf);
    f.LabelLoad = text(ui->LabelLoad);
    f.LabelProcCount = text(ui->LabelProcCount);
    f.LabelTopProcess = text(ui->LabelTopProcess);
    f.LabelTPName = text(ui->LabelTPName);
    f.LabelTotal = text(ui->LabelTotal);
    f.LabelFree = text(ui->LabelFree);
    f.LabelTheoretical = text(ui->LabelTheoretical);
    f.LabelLHis = text(ui->LabelLHis);
    f.LabelPageFile = text(ui->LabelPageFile);
    f.Minimised = isMinimized();
}

void TMainForm::InstallDragHandlers() {
    for (QWidget* control : DragControls(*ui)) control->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // ImageCtrl's events do not return here, so a press on it still goes on to the drag handling
    // below.
    if (watched == ui->ImageCtrl) {
        if (event->type() == QEvent::Enter) ImageCtrlMouseEnter();
        if (event->type() == QEvent::Leave) ImageCtrlMouseLeave();
        if (event->type() == QEvent::MouseMove) ImageCtrlMouseMove();
    }
    // The title's double click is consumed and never reaches the drag code.
    if (watched == ui->ImageTitle && event->type() == QEvent::MouseButtonDblClick) {
        ImageTitleDblClick();
        return true;
    }
    // The antivirus mark is clicked, never dragged.
    if (watched == ui->ImageAntivir &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            ImageAntivirClick();
        return true;
    }
    for (QWidget* label : MatrixLabels(*ui)) {
        // A left release on any of the four labels opens the per-process graph and is consumed.
        if (watched == label && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Label1Click();
            return true;
        }
    }
    // Dragging almost anywhere moves the window, through the window system's own move where
    // there is one, by following the mouse where there is none.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        // When the window system takes over the move, the press is not consumed and manualDrag
        // stays false. Otherwise the form follows the mouse itself and consumes the press.
        manualDrag = !(windowHandle() && windowHandle()->startSystemMove());
        // The grab point relative to the window. With the window at (200,100) and a click at
        // (250,130), the offset is (50,30), so the mouse at (400,300) moves the window to
        // (350,270).
        dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
        return manualDrag;
    }
    if (event->type() == QEvent::MouseMove && manualDrag) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A move is ignored once the left button is up, but it is still consumed while manualDrag
        // is set.
        if (mouse->buttons() & Qt::LeftButton) move(mouse->globalPosition().toPoint() - dragOffset);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && manualDrag) {
        // The release ends the manual drag, so later mouse moves pass through untouched.
        manualDrag = false;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace korvane
