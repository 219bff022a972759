/*
 * Tests for the main monitoring panel, run over a fake platform, a fixed clock and a scripted
 * random source in a temporary program folder. Each test builds the panel through MakeForm, which
 * makes a TMainForm from a slice of the shared context and then a PanelRun over that form. Tests
 * move the clock on by fractions of a day and call the timer handlers such as TimerDrawTimer
 * directly instead of waiting for timers, then read labels, buttons, pictures and recorded
 * messages by object name. WiredMainFormFixture puts the real dialogs and message windows in place
 * of the recording services, so that modal behaviour can be checked. ModalGuard and single-shot
 * quit timers turn a hang into a failure.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <csignal>
#include <filesystem>

#include "DetectedWindowParts.h"
#include "ShownText.h"
#include "app/FormSlices.h"
#include "app/PanelRun.h"
#include "app/TerminationSignals.h"
#include "common/TextFile.h"
#include "common/TimeStampText.h"
#include "cpu/CPUForm.h"
#include "detection/DetectedEventLog.h"
#include "detection/DetectedProcForm.h"
#include "monitor/HistoryGraphWidget.h"
#include "monitor/MainForm.h"
#include "platform/fake/FakePlatform.h"
#include "support/RecordingServices.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"
#include "ui/Dialogs.h"
#include "ui/FormColours.h"
#include "ui/GraphSnapshot.h"
#include "ui/MegerositForm.h"
#include "ui/Shape.h"
#include "ui/SoundPlayer.h"
#include "ui/UzenetForm1.h"
#include "views/ProcessListForm.h"
#include "views/TopProcForm.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
// Bytes in a gibibyte; the panel shows a total of 8 * GiB as "8,192".
constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

// The open message windows of the program's message window class.
std::vector<TUzenetForm1*> OpenMessages() {
    // Hidden message windows are left out, so a message that was closed no longer counts as open.
    std::vector<TUzenetForm1*> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* message = qobject_cast<TUzenetForm1*>(window); message && message->isVisible())
            open.push_back(message);
    return open;
}

// Should a message hold the caller in a modal loop, this notes it and closes the window, so the
// test fails instead of hanging.
struct ModalGuard {
    // Set only by the timer below; tests reset it to ignore modals seen before the step under
    // test.
    bool modalSeen = false;
    // Fires only while some event loop runs, and a modal exec runs one, so the guard gets its turn
    // inside the very loop it is watching for.
    QTimer timer;
    ModalGuard() {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                modalSeen = true;
                // Rejecting ends the modal exec, so the held caller returns and the assertion on
                // modalSeen can fail instead of the run hanging.
                modal->reject();
            }
        });
        timer.start();
    }
};

// The main window over a fake machine (8 GiB, 37 % load, two half-busy cores) in a temporary
// program folder that borrows the built pictures.
struct MainFormFixture : ::testing::Test {
    // Member order matters: the platform, clock and random source outlive the context that is
    // built over them in SetUp.
    test::TempFolder folder;
    FakePlatform platform;
    FixedClock clock;
    ScriptedRandom random;
    RecordingSeams seams;
    std::unique_ptr<KorvaneContext> context;
    test::RecordingServices services;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<PanelRun> run;

    void SetUp() override {
        // Each sample holds three instance entries whose two figures grow by 50 and 100 per
        // sample; the tests read this half-to-whole step as two cores 50 % busy.
        platform.Processors = 2;
        // A load of 37 with 8 GiB total and 5 GiB free, which TicksOfTheRealCycleReachTheLabels
        // reads back as "37", "8,192" and "5,120".
        platform.Memory = MemoryStatus{37, 8 * GiB, 5 * GiB, 10 * GiB, 6 * GiB};
        for (std::uint64_t s = 0; s < 100; ++s)
            platform.ProcessorSamples.push_back(
                ProcessorTimes{{{s * 50, s * 100}, {s * 50, s * 100}, {s * 50, s * 100}}});
        // The "," separator is the thousands comma seen in "8,192".
        context = std::make_unique<KorvaneContext>(PortableFolders(folder), platform, clock, random,
                                                   NumberSeparators{".", ","});
    }
    void TearDown() override {
        // The run is built over *form, so it is dropped before the form it refers to.
        run.reset();
        form.reset();
    }
    // The panel with the run behind it, as the program builds them.
    void MakeForm(DialogServices& dialogs) {
        // The old run goes first for the same reason, before form is replaced.
        run.reset();
        form = std::make_unique<TMainForm>(PanelSlice(*context), dialogs, services);
        run = std::make_unique<PanelRun>(*form, *context, seams, dialogs);
    }
    void MakeForm() { MakeForm(services); }
    void WithPictures() {
        // Without these links the pic folder is missing and the panel shows its missing-pictures
        // warning (see MissingPicturesAreNamedOnceAndTheProgramRunsOn).
        fs::create_directory_symlink(fs::path(KORVANE_PROGRAM_FOLDER) / "pic", folder / "pic");
        fs::create_directory_symlink(fs::path(KORVANE_PROGRAM_FOLDER) / "test", folder / "test");
    }
    bool Visible(const char* button) const { return form->findChild<QToolButton*>(button)->isVisible(); }
    bool Enabled(const char* button) const { return form->findChild<QToolButton*>(button)->isEnabled(); }
    void Open() {
        MakeForm();
        form->show();
        // Lets the work queued by show run, so the start-up texts and visibility are in place
        // before a test reads them.
        QCoreApplication::processEvents();
    }
    QString Text(const char* label) const { return form->findChild<QLabel*>(label)->text(); }
};

// The main window wired as the program wires it: the real services, dialogs and message windows.
struct WiredMainFormFixture : MainFormFixture {
    // The message and question windows take the sound player, and the dialogs take all three, so
    // this order of declaration is needed.
    TSoundPlayer sounds{folder};
    TUzenetForm1 message{sounds};
    TMegerositForm question{sounds};
    TDialogs dialogs{sounds, message, question};

    void SetUp() override {
        MainFormFixture::SetUp();
        MakeForm(dialogs);
    }
    void TearDown() override {
        // Message windows left open by a test are closed before the panel is destroyed.
        for (TUzenetForm1* open : OpenMessages()) open->close();
        QCoreApplication::processEvents();
        MainFormFixture::TearDown();
    }
};

TEST_F(WiredMainFormFixture, TheCycleGoesOnTickingWhileItsMessageIsOpen) {
    ModalGuard guard;
    form->show();
    // The start-up may show its own messages; this is about the cycle's.
    guard.modalSeen = false;
    for (TUzenetForm1* open : OpenMessages()) open->close();
    // Makes the next memory read fail, so the tick reports "GetMem Error!".
    platform.Memory = Result<MemoryStatus>::Failure("/proc/meminfo: Permission denied");

    form->TimerDrawTimer();
    QCoreApplication::processEvents();
    ASSERT_FALSE(guard.modalSeen) << "the message held the tick in a modal loop";
    ASSERT_EQ(OpenMessages().size(), 1u);
    EXPECT_EQ(OpenMessages().front()->Message(), "GetMem Error!");

    // The ticks go on under the open message, which is not stacked again.
    for (int second = 1; second <= 3; ++second) {
        // One second, since the clock counts in days.
        clock.now += 1.0 / 86400;
        form->TimerDrawTimer();
        // Two ticks per second still move the runtime label by one second, because the clock moved
        // once.
        form->TimerDrawTimer();
        QCoreApplication::processEvents();
        // For second 2 the label reads "0:00:00:02".
        EXPECT_EQ(Text("LabelRuntime"), QString("0:00:00:0%1").arg(second));
    }
    EXPECT_EQ(OpenMessages().size(), 1u);
    // The draw timer still runs with the error message open.
    EXPECT_TRUE(form->TimerDrawActive());
    EXPECT_FALSE(guard.modalSeen);
}

TEST_F(MainFormFixture, TicksOfTheRealCycleReachTheLabels) {
    WithPictures();
    context->Options.CheckBoxMinMax = true;  // the history text shows with the min/max lines
    Open();
    // The start text is built from the fixed clock's starting time.
    EXPECT_EQ(Text("LabelInfo"), "Monitoring started at: 2024.03.15 14:30:05");
    EXPECT_TRUE(form->TimerDrawActive());
    auto* selector = form->findChild<QComboBox*>("MCCPUSelect");
    ASSERT_EQ(selector->count(), 3);
    EXPECT_EQ(selector->currentText(), "CPU ALL");
    EXPECT_FALSE(form->findChild<QLabel*>("LabelWarning")->isVisible());
    // The panel's start-up creates the tmp folder.
    EXPECT_TRUE(fs::is_directory(folder / "tmp"));

    clock.now += 3.0 / 86400;
    // Three ticks make up the CPU step.
    for (int i = 0; i < 3; ++i) form->TimerDrawTimer();
    // 8 GiB shown in MiB: 8 * 1024 = 8192, grouped with the comma.
    EXPECT_EQ(Text("LabelTotal"), "8,192");
    EXPECT_EQ(Text("LabelFree"), "5,120");
    EXPECT_EQ(Text("LabelLoad"), "37");
    // Core usage is shown padded to three digits.
    EXPECT_EQ(Text("LabelCPUUsage"), "050%");
    EXPECT_EQ(Text("LabelOverallPerf"), "53%");  // (200 + 37) div 5 = 47
    EXPECT_EQ(Text("LabelPerf"), "Fair");
    EXPECT_EQ(Text("LabelRuntime"), "0:00:00:03");
    // With the min/max option on, the history text holds three values, all the steady load of 37.
    EXPECT_EQ(Text("LabelLHis"), "37|37|37");
}

// The CPU bar takes a new value without a repaint of its own: it is drawn with the rest of the
// tick, in the window's one repaint.
TEST_F(MainFormFixture, TheCpuBarIsDrawnWithTheTick) {
    Open();
    auto* bar = form->findChild<QProgressBar*>("PBarCPU");
    struct PaintCounter : QObject {
        int paints = 0;
        // Counts paint events without consuming them: returning false lets the bar paint as usual.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    bar->installEventFilter(&counter);
    for (int i = 0; i < 3; ++i) form->TimerDrawTimer();  // the CPU step: both cores half busy
    EXPECT_EQ(bar->value(), 50);
    // Repaints requested during the tick are deferred, so none can arrive before the event loop
    // runs.
    EXPECT_EQ(counter.paints, 0) << "no repaint within the tick";
    QCoreApplication::processEvents();
    EXPECT_GE(counter.paints, 1) << "drawn with the tick's repaint";
    // The filter is removed before the counter on the stack goes away.
    bar->removeEventFilter(&counter);
}

// Memory steps that repeat the last one leave the controls as the changed step set them; a new
// level recolours the load, the level and its legend, and back again.
TEST_F(MainFormFixture, MemoryStepsShowEachChangeOfTextAndLevel) {
    WithPictures();
    Open();
    const auto shape = [this](const char* name) { return form->findChild<TShape*>(name); };
    const auto loadColour = [this] {
        return form->findChild<QLabel*>("LabelLoad")->palette().color(QPalette::WindowText);
    };
    const struct {
        std::uint32_t load;
        const char* text;
        const char* free;
        const char* caption;
        const char* legend;
        QColor colour;
    } steps[] = {{37, "37", "5,161", "Fair", "ShapeLegend3", ToQColor(colours::MedGray)},
                 {37, "37", "5,161", "Fair", "ShapeLegend3", ToQColor(colours::MedGray)},
                 {95, "95", "410", "Bad", "ShapeLegend5", ToQColor(colours::Maroon)},
                 {95, "95", "410", "Bad", "ShapeLegend5", ToQColor(colours::Maroon)},
                 {37, "37", "5,161", "Fair", "ShapeLegend3", ToQColor(colours::MedGray)}};
    // The CPU step runs first, so only memory changes within the loop.
    for (int i = 0; i < 3; ++i) form->TimerDrawTimer();  // the CPU step: both cores half busy
    for (const auto& step : steps) {
        platform.Memory =
            MemoryStatus{step.load, 8 * GiB, 8 * GiB * (100 - step.load) / 100, 10 * GiB, 6 * GiB};
        clock.now += 1.0 / 86400;
        form->TimerDrawTimer();
        EXPECT_EQ(Text("LabelLoad"), step.text);
        EXPECT_EQ(Text("LabelFree"), step.free);
        EXPECT_EQ(Text("LabelPerf"), step.caption);
        EXPECT_EQ(loadColour(), step.colour) << step.load;
        EXPECT_EQ(shape("ShapePerf")->brushColor(), step.colour) << step.load;
        EXPECT_EQ(shape(step.legend)->brushColor(), step.colour) << step.load;
        // The legend's hint ends with the time stamp of the step just drawn, so it changes with
        // every step at that level.
        EXPECT_TRUE(shape(step.legend)->toolTip().endsWith(QString::fromStdString(TimeStampText(clock.now))))
            << "the legend tells the time of the level's last step";
    }
}

TEST_F(MainFormFixture, TheFirstShowingTellsOfTheMissingSettingsAndAppliesTheDisplayOptions) {
    WithPictures();
    const auto visible = [this](const char* control) {
        return form->findChild<QWidget*>(control)->isVisible();
    };
    Open();
    // The temporary folder holds no settings file, so start-up tells so without waiting for the
    // user.
    EXPECT_EQ(services.MessagesWithoutWaiting, std::vector<std::string>{"Could not open settings file!"});
    // The options record's defaults: no min/max lines, delta, top-process line, indicators or background.
    for (const char* control : {"ShapeMin", "ShapeMax", "LabelMin", "LabelMax", "LabelDelta", "ImageDelta",
                                "ShapeProc", "LabelTPName", "ShapeC1", "ImageHills"})
        EXPECT_FALSE(visible(control)) << control;
    // The panel is dropped so that the next Open builds a new one that reads the changed options.
    form.reset();

    // Options are set before the panel is built, because they are applied when it is first shown.
    context->Options.CheckBoxMinMax = true;
    context->Options.CheckBoxTPIndicator = true;
    context->Options.CheckBoxBackground = true;
    Open();
    for (const char* control : {"ShapeMin", "LabelMax", "ShapeProc", "LabelTPName", "ImageHills"})
        EXPECT_TRUE(visible(control)) << control;
    EXPECT_FALSE(visible("LabelDelta")) << "delta stays off";
}

// The graph draws the widgets beneath it from a picture of its own: the window looks as it would
// with the graph away, the background picture and its removal included, and around the bars the
// graph answers with the hints of the widgets it covers.
TEST_F(MainFormFixture, TheGraphLooksAndAnswersLikeWhatLiesBeneathIt) {
    WithPictures();
    context->Options.CheckBoxBackground = true;
    Open();
    auto* graph = form->findChild<THistoryGraphWidget*>("GraphBars");
    const HistoryGraph noBars;
    // With no bars, only the picture of what lies beneath the graph is drawn.
    graph->SetBars(noBars);
    const auto sameAsUncovered = [&](const char* when) {
        // Grabs the graph's area as drawn, then again with the graph hidden; both must match pixel
        // for pixel.
        const QImage drawn = form->grab(graph->geometry()).toImage();
        graph->hide();
        const QImage uncovered = form->grab(graph->geometry()).toImage();
        graph->show();
        EXPECT_EQ(drawn, uncovered) << when;
    };
    ASSERT_TRUE(form->findChild<QLabel*>("ImageHills")->isVisibleTo(form.get()));
    sameAsUncovered("with the background picture");
    context->Options.CheckBoxBackground = false;
    // Applies the changed option to the panel, as the options window's check box would.
    form->CheckBoxBackgroundClick();
    sameAsUncovered("after the picture was taken away");

    HistoryGraph oneBar;
    oneBar.PushHistoryBar(50, std::nullopt, "the newest sample");
    graph->SetBars(oneBar);
    const auto hintAt = [&](QPoint inWindow) {
        // Converts a window point into graph coordinates and sends a tool-tip help event there,
        // reading back the hint that is shown.
        const QPoint at = inWindow - graph->pos();
        QHelpEvent help(QEvent::ToolTip, at, graph->mapToGlobal(at));
        QCoreApplication::sendEvent(graph, &help);
        return QToolTip::text().toStdString();
    };
    // Both points are on the graph but clear of its bars, so the hints come from the widgets
    // beneath.
    EXPECT_EQ(hintAt({10, 250}), "Drag to move window");
    EXPECT_EQ(hintAt({21, 250}), "Memory usage histroy (180 sec)");
    // Just inside the left edge of the bar at index HistoryBarCount, the newest.
    EXPECT_EQ(hintAt({HistoryBarLeft(HistoryBarCount) + 1, 300}), "the newest sample");
    // Hands the graph back the context's history before the histories local to this test end.
    graph->SetBars(context->State.Graph);
}

// Each tick repaints only the pixels that changed; what the screen then shows is the graph as a
// repaint of all of it draws it, through heights, colours, tiny bars and bars that went away.
TEST_F(MainFormFixture, AfterTicksTheScreenShowsTheGraphAsAWholeRepaintDrawsIt) {
    Open();
    auto* graph = form->findChild<THistoryGraphWidget*>("GraphBars");
    HistoryGraph history;
    graph->SetBars(history);
    const auto onScreen = [&] {
        // Lets the tick's partial repaint reach the screen before the window's area is grabbed
        // from it.
        QCoreApplication::processEvents();
        return form->screen()
            ->grabWindow(form->winId(), graph->x(), graph->y(), graph->width(), graph->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const Rgb green{0, 128, 0};
    const Rgb red{255, 0, 0};
    // The start-up fill keeps the outline and body of two greys; the level colours fill both alike.
    for (int i = 0; i < HistoryBarCount; ++i) history.PushHistoryBar(20, std::nullopt, "");
    // Heights that rise, fall, repeat and go near zero, mixed with no colour, green and red, cover
    // each kind of change a partial repaint must handle.
    const std::pair<int, std::optional<Rgb>> samples[] = {
        {24, std::nullopt}, {24, std::nullopt}, {22, std::nullopt}, {10, green}, {30, green}, {31, green},
        {31, red},          {0, red},           {50, green},        {49, green}, {49, green}, {80, red},
        {1, green},         {2, green},         {3, green},         {1, red},    {60, green}};
    for (const auto& [load, colour] : samples) {
        history.PushHistoryBar(load, colour, "");
        // Stands for the tick: marks only the changed pixels for repainting.
        graph->BarsChanged();
        const QImage afterTick = onScreen();
        // Then a repaint of the whole graph, whose picture the partial one must equal.
        graph->update();
        EXPECT_EQ(afterTick, onScreen()) << load;
    }
    graph->SetBars(context->State.Graph);
}

// Processors brought on and off line while the cycle runs: both core selectors follow.
TEST_F(MainFormFixture, BothCoreSelectorsFollowAChangedProcessorCount) {
    WithPictures();
    platform.Processors = 4;
    platform.ProcessorSamples.clear();
    for (std::uint64_t s = 0; s < 100; ++s) {
        ProcessorTimes times;
        // The first two samples hold five instance entries and later ones three, matching
        // selectors of five items at start and three after the change.
        for (int i = 0; i < (s < 2 ? 5 : 3); ++i) times.Instances.push_back({s * 50, s * 100});
        platform.ProcessorSamples.push_back(times);
    }
    TCPUForm cpuWindow(context->Cpu, context->CPULog, context->Options, services);
    cpuWindow.EnsureBuilt();
    MakeForm();
    // The panel passes the CPU choice on to this side window.
    form->SetSideWindows({.CPU = &cpuWindow});
    form->show();
    auto* selector = form->findChild<QComboBox*>("MCCPUSelect");
    auto* cpuSelector = cpuWindow.findChild<QComboBox*>("MCCPUSelect");
    ASSERT_EQ(selector->count(), 5);
    // Index 1 is "CPU 2".
    selector->setCurrentIndex(1);
    form->MCCPUSelectClick();
    EXPECT_EQ(cpuSelector->currentText(), "CPU 2");

    // Enough ticks for the panel to read the samples with the lower count.
    for (int i = 0; i < 6; ++i) form->TimerDrawTimer();
    const QStringList twoCores{"CPU 1", "CPU 2", "CPU ALL"};
    for (QComboBox* box : {selector, cpuSelector}) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        EXPECT_EQ(items, twoCores);
        // The chosen core is kept across the rebuilt item lists.
        EXPECT_EQ(box->currentText(), "CPU 2");
    }
}

TEST_F(MainFormFixture, MenuOpensOnEnterAndHidesWhenItsTimerFires) {
    WithPictures();
    Open();
    auto* area = form->findChild<QLabel*>("ImageCtrl");
    EXPECT_FALSE(Visible("BitBtnClose"));
    QEvent enter(QEvent::Enter);
    // Entering the control area shows the menu buttons; Play stays hidden while the cycle runs.
    QCoreApplication::sendEvent(area, &enter);
    EXPECT_TRUE(Visible("BitBtnClose"));
    EXPECT_TRUE(Visible("BitBtnPause"));
    EXPECT_FALSE(Visible("BitBtnPlay"));
    EXPECT_TRUE(Visible("BitBtnStartTest"));
    // The captions would show between the buttons.
    EXPECT_FALSE(form->findChild<QLabel*>("LabelMenu")->isVisible());
    EXPECT_FALSE(form->findChild<QLabel*>("Label10")->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(area, &leave);
    // Leaving the area alone does not hide the buttons; only the auto-hide timer does.
    EXPECT_TRUE(Visible("BitBtnClose"));
    form->TimerBtnAutoHideTimer();
    EXPECT_FALSE(Visible("BitBtnClose"));
    EXPECT_FALSE(Visible("BitBtnStartTest"));
    EXPECT_TRUE(form->findChild<QLabel*>("LabelMenu")->isVisible());
    EXPECT_TRUE(form->findChild<QLabel*>("Label10")->isVisible());
}

TEST_F(MainFormFixture, PausingDuringAStressTestStopsItAndDisablesBothTestButtons) {
    WithPictures();
    Open();
    // Start-up messages are cleared so that the pause's messages can be counted.
    services.Messages.clear();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(form->findChild<QLabel*>("ImageCtrl"), &enter);
    form->findChild<QToolButton*>("BitBtnStartTest")->click();
    EXPECT_TRUE(form->Stress().Running());
    EXPECT_TRUE(Visible("BitBtnStopTest"));
    // Each debug-timer step adds one to the test's count.
    for (int i = 0; i < 5; ++i) form->TimerDebugTimer();
    EXPECT_EQ(form->Stress().Count(), 5);

    form->findChild<QToolButton*>("BitBtnPause")->click();
    EXPECT_FALSE(form->Stress().Running());
    EXPECT_FALSE(form->TimerDrawActive());
    EXPECT_TRUE(Visible("BitBtnPlay"));
    EXPECT_TRUE(Visible("BitBtnStartTest"));
    // Both test buttons are disabled while paused, and Play re-enables the start button.
    EXPECT_FALSE(Enabled("BitBtnStartTest"));
    EXPECT_FALSE(Enabled("BitBtnStopTest"));
    EXPECT_EQ(services.Messages.size(), 2u);  // the notice and the summary

    form->findChild<QToolButton*>("BitBtnPlay")->click();
    EXPECT_TRUE(form->TimerDrawActive());
    EXPECT_TRUE(Enabled("BitBtnStartTest"));
    EXPECT_TRUE(Text("LabelInfo").startsWith("Monitoring resumed at: "));
}

TEST_F(MainFormFixture, StressTestStopsAtOnceAboveTheLoadLimit) {
    WithPictures();
    platform.Memory = MemoryStatus{99, 8 * GiB, GiB / 10, 10 * GiB, GiB};
    Open();
    // A first tick reads the 99 load, so it is known before the test starts.
    form->TimerDrawTimer();
    form->BitBtnStartTestClick();
    form->TimerDebugTimer();
    EXPECT_FALSE(form->Stress().Running());
    // The test stopped on its first step, before counting it.
    EXPECT_EQ(form->Stress().Count(), 0);
}

TEST_F(MainFormFixture, SnapshotOfThePanelIsItsClientArea) {
    WithPictures();
    Open();
    fs::create_directories(folder / "tmp");
    // Sets up the tmp folder first; saved must be a success whose value is true.
    const auto saved = SaveGraphSnapshot(*form, 85, folder);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved.Value());
    EXPECT_EQ(QImageReader(QString::fromStdString(GraphSnapshotPath(folder).string())).size(),
              QSize(768, 430));
}

TEST_F(MainFormFixture, MissingPicturesAreNamedOnceAndTheProgramRunsOn) {
    // No WithPictures call, so the pic folder is missing.
    Open();
    auto* warning = form->findChild<QLabel*>("LabelWarning");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_TRUE(test::WholeText(*warning).startsWith(
        "Missing pictures in the pic folder: gauge.bmp, potion_red.bmp"));
    form->TimerDrawTimer();
    // Ticks still update the labels with pictures missing.
    EXPECT_EQ(Text("LabelLoad"), "37");
}

TEST_F(MainFormFixture, CloseAndTerminationSignalRunTheCloseSequence) {
    WithPictures();
    Open();
    // The callback closes the panel; raising SIGTERM must reach it.
    TerminationSignals termination([this] { form->close(); });
    std::raise(SIGTERM);
    QElapsedTimer waited;
    waited.start();
    // Events are processed for at most five seconds, waiting for the close.
    while (form->isVisible() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->TimerDrawActive());
    // The close sequence writes the detected-event log, here with its header lines only.
    EXPECT_EQ(ReadLines(folder / "tmp" / "DetectedLog.txt"), DetectedEventLog::HeaderLines());
}

TEST_F(MainFormFixture, ClosingThePanelEndsTheProgramWhileASideWindowIsOpen) {
    WithPictures();
    Open();
    QWidget side;
    // A second visible top-level window, so the panel is not the last one open.
    side.show();
    // Closes the panel once exec below is running.
    QTimer::singleShot(0, form.get(), [this] { form->close(); });
    bool gaveUp = false;
    // Should the close leave the loop running, this ends it so the test fails instead of hanging.
    QTimer::singleShot(5000, [&gaveUp] {
        gaveUp = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    // gaveUp stays false only if closing the panel ended the loop before the five-second timer.
    EXPECT_FALSE(gaveUp);
}

TEST_F(MainFormFixture, ProcessNamesAndPathsShowAsTheyAreNeverAsMarkup) {
    Open();
    for (const QString& name : test::HostileNames) {
        ProcessStepView view;
        view.LabelTopProcess = name.toStdString();
        view.TopProcessHint = "/opt/" + name.toStdString();
        view.LabelTPName = name.toStdString();
        form->ShowProcessStep(view);
        auto* top = form->findChild<QLabel*>("LabelTopProcess");
        // Each name must be shown exactly as given, in the text and in the hint alike.
        EXPECT_EQ(test::ShownText(*top).toStdString(), view.LabelTopProcess);
        EXPECT_EQ(test::ShownHint(*top).toStdString(), view.TopProcessHint);
        EXPECT_EQ(test::ShownText(*form->findChild<QLabel*>("LabelTPName")).toStdString(), view.LabelTPName);
    }
    // A label added later is plain text too.
    for (const QLabel* label : form->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

// The panel is always on top but seldom active, and Qt shows hints only on the active window
// unless a window asks otherwise.
TEST_F(MainFormFixture, PanelAndSideWindowsShowHintsWhileInactive) {
    Open();
    ProcessList list;
    TProcessListForm processes(list, services, PortableFolders(folder));
    TTopProcForm top(PortableFolders(folder), clock, services);
    test::SwitchedTcpAvailability tcp;
    FingerprintStore fingerprints;
    TDetectedProcForm detected({context->Detected,
                                context->EventLog,
                                platform,
                                clock,
                                {".", ","},
                                PortableFolders(folder),
                                context->Bars,
                                fingerprints},
                               services, tcp);
    TCPUForm cpu(context->Cpu, context->CPULog, context->Options, services);
    for (const QWidget* window :
         std::initializer_list<const QWidget*>{form.get(), &processes, &top, &detected, &cpu})
        EXPECT_TRUE(window->testAttribute(Qt::WA_AlwaysShowToolTips)) << window->objectName().toStdString();
}

// Labels over the graph cover no more than their text, so the bars beside it keep their hints,
// and the process count has room for four digits on both sides.
TEST_F(MainFormFixture, LabelsOverTheGraphCoverOnlyTheirTextAndTheCountHoldsFourDigits) {
    context->Options.CheckBoxMinMax = true;
    context->Options.CheckBoxDelta = true;
    context->Options.CheckBoxTPIndicator = true;
    Open();
    auto* name = form->findChild<QLabel*>("LabelTPName");
    // The right edge before the text changes, for the check below.
    const int right = name->geometry().right();
    ProcessStepView step;
    step.LabelTPName = "bash";
    form->ShowProcessStep(step);
    EXPECT_LT(name->width(), 100);
    EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance("bash"));
    EXPECT_EQ(name->geometry().right(), right);  // right-aligned: the right edge stays

    auto* delta = form->findChild<QLabel*>("LabelDelta");
    const int centre = delta->geometry().center().x();
    GraphView graph;
    graph.LabelDelta = "12 MB";
    form->ShowGraph(context->State.Graph, graph);
    ASSERT_EQ(delta->text(), "12 MB");
    EXPECT_LT(delta->width(), 100);
    EXPECT_GE(delta->width(), delta->fontMetrics().horizontalAdvance("12 MB"));
    // The delta label stays centred where it was, within one pixel.
    EXPECT_NEAR(delta->geometry().center().x(), centre, 1);

    auto* count = form->findChild<QLabel*>("LabelProcCount");
    // The count's content area fits the widest four-digit pair.
    EXPECT_GE(count->contentsRect().width(), count->fontMetrics().horizontalAdvance("9999|9999"));
}

}  // namespace
}  // namespace korvane
