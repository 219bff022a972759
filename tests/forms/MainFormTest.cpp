#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImageReader>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <filesystem>

#include "ShownText.h"
#include "common/TextFile.h"
#include "detection/DetectedEventLog.h"
#include "monitor/GraphSnapshot.h"
#include "monitor/MainForm.h"
#include "monitor/TerminationSignals.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"
#include "ui/Dialogs.h"
#include "ui/SoundPlayer.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

// The main window over a fake machine (8 GiB, 37 % load, two half-busy cores) in a temporary
// program folder that borrows the built pictures.
struct MainFormFixture : ::testing::Test {
    test::TempFolder folder;
    FakePlatform platform;
    FixedClock clock;
    ScriptedRandom random;
    std::unique_ptr<KorvaneContext> context;
    TSoundPlayer sounds{folder};
    TDialogs dialogs{sounds};
    std::unique_ptr<TMainForm> form;

    void SetUp() override {
        platform.Processors = 2;
        platform.Memory = MemoryStatus{37, 8 * GiB, 5 * GiB, 10 * GiB, 6 * GiB};
        for (std::uint64_t s = 0; s < 100; ++s)
            platform.ProcessorSamples.push_back(
                ProcessorTimes{{{s * 50, s * 100}, {s * 50, s * 100}, {s * 50, s * 100}}});
        context =
            std::make_unique<KorvaneContext>(folder, platform, clock, random, NumberSeparators{".", ","});
    }
    void TearDown() override { form.reset(); }
    void WithPictures() {
        fs::create_directory_symlink(fs::path(KORVANE_PROGRAM_FOLDER) / "pic", folder / "pic");
        fs::create_directory_symlink(fs::path(KORVANE_PROGRAM_FOLDER) / "test", folder / "test");
    }
    // Closes every modal window as soon as it opens, counting them.
    int CloseModalsWhileRunning(QTimer& closer) {
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++modalsClosed;
                modal->reject();
            }
        });
        closer.start();
        return 0;
    }
    bool Visible(const char* button) const { return form->findChild<QToolButton*>(button)->isVisible(); }
    bool Enabled(const char* button) const { return form->findChild<QToolButton*>(button)->isEnabled(); }
    int modalsClosed = 0;
    void Open() {
        form = std::make_unique<TMainForm>(*context, dialogs, sounds);
        form->show();
        QCoreApplication::processEvents();
    }
    QString Text(const char* label) const { return form->findChild<QLabel*>(label)->text(); }
};

TEST_F(MainFormFixture, TicksOfTheRealCycleReachTheLabels) {
    WithPictures();
    Open();
    EXPECT_EQ(Text("LabelInfo"), "Monitoring started at: 2024.03.15 14:30:05");
    EXPECT_TRUE(form->TimerDrawActive());
    auto* selector = form->findChild<QComboBox*>("MCCPUSelect");
    ASSERT_EQ(selector->count(), 3);
    EXPECT_EQ(selector->currentText(), "CPU ALL");
    EXPECT_FALSE(form->findChild<QLabel*>("LabelWarning")->isVisible());
    EXPECT_TRUE(fs::is_directory(folder / "tmp"));

    clock.now += 3.0 / 86400;
    for (int i = 0; i < 3; ++i) form->TimerDrawTimer();
    EXPECT_EQ(Text("LabelTotal"), "8,192");
    EXPECT_EQ(Text("LabelFree"), "5,120");
    EXPECT_EQ(Text("LabelLoad"), "37");
    EXPECT_EQ(Text("LabelCPUUsage"), "050%");
    EXPECT_EQ(Text("LabelOverallPerf"), "53%");  // (200 + 37) div 5 = 47
    EXPECT_EQ(Text("LabelPerf"), "Fair");
    EXPECT_EQ(Text("LabelRuntime"), "0:00:00:03");
    EXPECT_EQ(Text("LabelLHis"), "37|37|37");
}

TEST_F(MainFormFixture, MenuOpensOnEnterAndHidesWhenItsTimerFires) {
    WithPictures();
    Open();
    auto* area = form->findChild<QLabel*>("ImageCtrl");
    EXPECT_FALSE(Visible("BitBtnClose"));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(area, &enter);
    EXPECT_TRUE(Visible("BitBtnClose"));
    EXPECT_TRUE(Visible("BitBtnPause"));
    EXPECT_FALSE(Visible("BitBtnPlay"));
    EXPECT_TRUE(Visible("BitBtnStartTest"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(area, &leave);
    EXPECT_TRUE(Visible("BitBtnClose"));
    form->TimerBtnAutoHideTimer();
    EXPECT_FALSE(Visible("BitBtnClose"));
    EXPECT_FALSE(Visible("BitBtnStartTest"));
}

TEST_F(MainFormFixture, PausingDuringAStressTestStopsItAndDisablesBothTestButtons) {
    WithPictures();
    Open();
    QTimer closer;
    CloseModalsWhileRunning(closer);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(form->findChild<QLabel*>("ImageCtrl"), &enter);
    form->findChild<QToolButton*>("BitBtnStartTest")->click();  // the notice closes by itself
    EXPECT_TRUE(form->Stress().Running());
    EXPECT_TRUE(Visible("BitBtnStopTest"));
    for (int i = 0; i < 5; ++i) form->TimerDebugTimer();
    EXPECT_EQ(form->Stress().Count(), 5);

    form->findChild<QToolButton*>("BitBtnPause")->click();
    EXPECT_FALSE(form->Stress().Running());
    EXPECT_FALSE(form->TimerDrawActive());
    EXPECT_TRUE(Visible("BitBtnPlay"));
    EXPECT_TRUE(Visible("BitBtnStartTest"));
    EXPECT_FALSE(Enabled("BitBtnStartTest"));
    EXPECT_FALSE(Enabled("BitBtnStopTest"));
    EXPECT_EQ(modalsClosed, 2);  // the notice and the summary

    form->findChild<QToolButton*>("BitBtnPlay")->click();
    EXPECT_TRUE(form->TimerDrawActive());
    EXPECT_TRUE(Enabled("BitBtnStartTest"));
    EXPECT_TRUE(Text("LabelInfo").startsWith("Monitoring resumed at: "));
}

TEST_F(MainFormFixture, StressTestStopsAtOnceAboveTheLoadLimit) {
    WithPictures();
    platform.Memory = MemoryStatus{99, 8 * GiB, GiB / 10, 10 * GiB, GiB};
    Open();
    form->TimerDrawTimer();
    QTimer closer;
    CloseModalsWhileRunning(closer);
    form->BitBtnStartTestClick();
    form->TimerDebugTimer();
    EXPECT_FALSE(form->Stress().Running());
    EXPECT_EQ(form->Stress().Count(), 0);
}

TEST_F(MainFormFixture, SnapshotOfThePanelIsItsClientArea) {
    WithPictures();
    Open();
    fs::create_directories(folder / "tmp");
    const auto saved = SaveGraphSnapshot(*form, 85, folder);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved.Value());
    EXPECT_EQ(QImageReader(QString::fromStdString(GraphSnapshotPath(folder).string())).size(),
              QSize(768, 430));
}

TEST_F(MainFormFixture, MissingPicturesAreNamedOnceAndTheProgramRunsOn) {
    Open();
    auto* warning = form->findChild<QLabel*>("LabelWarning");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_TRUE(warning->text().startsWith("Missing pictures in the pic folder: gauge.bmp, potion_red.bmp"));
    form->TimerDrawTimer();
    EXPECT_EQ(Text("LabelLoad"), "37");
}

TEST_F(MainFormFixture, CloseAndTerminationSignalRunTheCloseSequence) {
    WithPictures();
    Open();
    TerminationSignals termination([this] { form->close(); });
    std::raise(SIGTERM);
    QElapsedTimer waited;
    waited.start();
    while (form->isVisible() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->TimerDrawActive());
    EXPECT_EQ(ReadLines(folder / "tmp" / "DetectedLog.txt"), DetectedEventLog::HeaderLines());
}

TEST_F(MainFormFixture, ClosingThePanelEndsTheProgramWhileASideWindowIsOpen) {
    WithPictures();
    Open();
    QWidget side;
    side.show();
    QTimer::singleShot(0, form.get(), [this] { form->close(); });
    bool gaveUp = false;
    // Should the close leave the loop running, this ends it so the test fails instead of hanging.
    QTimer::singleShot(5000, [&gaveUp] {
        gaveUp = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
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
        EXPECT_EQ(test::ShownText(*top).toStdString(), view.LabelTopProcess);
        EXPECT_EQ(test::ShownHint(*top).toStdString(), view.TopProcessHint);
        EXPECT_EQ(test::ShownText(*form->findChild<QLabel*>("LabelTPName")).toStdString(), view.LabelTPName);
    }
    // A label added later is plain text too.
    for (const QLabel* label : form->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

}  // namespace
}  // namespace korvane
