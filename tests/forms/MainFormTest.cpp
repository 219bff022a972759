#include "monitor/MainForm.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <csignal>
#include <filesystem>

#include "../monitor/CycleDoubles.h"
#include "common/TextFile.h"
#include "detection/DetectedEventLog.h"
#include "monitor/TerminationSignals.h"
#include "platform/fake/FakePlatform.h"
#include "ui/Dialogs.h"
#include "ui/SoundPlayer.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

// The main window over a fake machine (8 GiB, 37 % load, two half-busy cores) in a temporary
// program folder that borrows the built pictures.
struct MainFormFixture : ::testing::Test {
    fs::path folder;
    FakePlatform platform;
    FixedClock clock;
    ScriptedRandom random;
    std::unique_ptr<KorvaneContext> context;
    TSoundPlayer sounds{fs::temp_directory_path()};
    TDialogs dialogs{sounds};
    std::unique_ptr<TMainForm> form;

    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("korvane-form-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        platform.Processors = 2;
        platform.Memory = MemoryStatus{37, 8 * GiB, 5 * GiB, 10 * GiB, 6 * GiB};
        for (std::uint64_t s = 0; s < 100; ++s)
            platform.ProcessorSamples.push_back(ProcessorTimes{{{s * 50, s * 100}, {s * 50, s * 100}, {s * 50, s * 100}}});
        context = std::make_unique<KorvaneContext>(folder, platform, clock, random, NumberSeparators{".", ","});
    }
    void TearDown() override {
        form.reset();
        fs::remove_all(folder);
    }
    void WithPictures() { fs::create_directory_symlink(fs::path(KORVANE_PROGRAM_FOLDER) / "pic", folder / "pic"); }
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
    while (form->isVisible() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->TimerDrawActive());
    EXPECT_EQ(ReadLines(folder / "tmp" / "DetectedLog.txt"), DetectedEventLog::HeaderLines());
}

}  // namespace
}  // namespace korvane
