/*
 * Runs the whole program over a fake two-core machine to check how its parts are wired. Signals
 * from TSettingsForm must change TMainForm's controls or the cycle counters. Closing the main form
 * must save the settings and the detected cache, and a SIGTERM raised while the windows are built
 * must still lead to that close. ProgramFixture prepares the folder, settings file and fake
 * platform in SetUp; each test calls Build, then Start where it needs the running panel.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <filesystem>

#include "app/KorvaneProgram.h"
#include "detection/DetectedCache.h"
#include "platform/fake/FakePlatform.h"
#include "settings/SettingsFile.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
// 1024 × 1024 × 1024 = 1073741824 bytes; the ull literal keeps the product and the multiples below
// in 64 bits.
constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

// The splash as the program steps it; it can raise a termination signal at one step, and lets
// the events through as the real splash does.
struct SteppedProgress final : StartProgress {
    // Counts every Step call; the first test expects one per window.
    int steps = 0;
    int signalAtStep = -1;
    void Step(int) override {
        // steps starts at 0 and only rises, so the default -1 never matches and no signal is
        // raised.
        if (++steps == signalAtStep) std::raise(SIGTERM);
        QCoreApplication::processEvents();
    }
};

// The whole program over a fake two-core machine, in a fresh program folder that borrows the
// built pictures, with a settings file that asks nothing at the start.
struct ProgramFixture : ::testing::Test {
    test::TempFolder folder;
    FakePlatform platform;
    FixedClock clock;
    ScriptedRandom random;
    SteppedProgress progress;
    std::unique_ptr<KorvaneProgram> program;
    // Should a window hold the test in a modal loop, this closes it so the test fails instead of
    // hanging.
    QTimer modalCloser;
    bool modalSeen = false;

    void SetUp() override {
        // Two processors, fixed memory figures and fixed samples, so every run sees the same
        // machine.
        platform.Processors = 2;
        platform.Memory = MemoryStatus{37, 8 * GiB, 5 * GiB, 10 * GiB, 6 * GiB};
        // Each of the 100 samples repeats one pair three times, rising by 50 and 100 per sample,
        // so neighbouring samples always differ by the same amounts.
        for (std::uint64_t s = 0; s < 100; ++s)
            platform.ProcessorSamples.push_back(
                ProcessorTimes{{{s * 50, s * 100}, {s * 50, s * 100}, {s * 50, s * 100}}});
        // A symlink lends the built pic folder to the temporary program folder without copying the
        // pictures.
        fs::create_directory_symlink(fs::path(KORVANE_PROGRAM_FOLDER) / "pic", folder / "pic");
        Settings options;
        // Accepted terms and no start questions keep the start free of dialogs. TrackBarVal 7 is a
        // marker the tests look for after the settings are read and saved again.
        options.TermsAccepted = true;
        options.CheckBoxShowQuestions = false;
        options.TrackBarVal = 7;
        // ASSERT here stops the test if the settings file cannot be written, since every check
        // depends on it.
        ASSERT_TRUE(WriteSettingsFile(folder / SettingsFileName, options));
        modalCloser.setInterval(50);
        // Every 50 ms, an active modal QDialog is rejected and modalSeen records that one
        // appeared; the closing tests check that flag stays false.
        QObject::connect(&modalCloser, &QTimer::timeout, [this] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                modalSeen = true;
                modal->reject();
            }
        });
        modalCloser.start();
    }
    // Destroys the program while the fixture's folder, fake platform and timer still exist.
    void TearDown() override { program.reset(); }

    // Kept out of SetUp so a test can set progress.signalAtStep before the windows are built.
    void Build() {
        program = std::make_unique<KorvaneProgram>(
            ProgramMachine{platform, clock, random, PortableFolders(folder), NumberSeparators{".", ","}},
            progress);
    }
    // Runs the events until the panel has closed; false when it is still open after 10 s.
    bool WaitForClose() {
        QElapsedTimer waited;
        waited.start();
        // Events run in slices of at most 50 ms, so the 10 s limit is checked between short runs.
        while (program->MainForm->isVisible() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return !program->MainForm->isVisible();
    }
    template <class T>
    T& Control(const char* name) {
        // Looks the control up by its object name anywhere under the main form.
        T* control = program->MainForm->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }
};

TEST_F(ProgramFixture, EverySettingsSignalReachesThePanelOrTheCycle) {
    Build();
    // Build steps the splash once per window, WindowCount times in all.
    ASSERT_EQ(progress.steps, KorvaneProgram::WindowCount);
    TMainForm& main = *program->MainForm;
    TSettingsForm& settings = *program->SettingsForm;
    Settings& options = program->Context().Options;

    // Each state is checked before its signal, so the emit is what changes it.
    ASSERT_FALSE(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    emit settings.OnTopChanged(true);
    EXPECT_TRUE(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Each display option both ways, so that neither state is only the window's default.
    for (const bool on : {false, true}) {
        options.CheckBoxMinMax = on;
        emit settings.GraphOptionsChanged();
        EXPECT_EQ(Control<QWidget>("ShapeMin").isHidden(), !on);
        options.CheckBoxBackground = on;
        emit settings.BackgroundChanged();
        EXPECT_EQ(Control<QLabel>("ImageHills").isHidden(), !on);
    }

    ASSERT_TRUE(Control<QToolButton>("BitBtnClose").isHidden());
    options.CheckBoxMenuVisible = true;
    emit settings.MenuVisibleChanged();
    EXPECT_FALSE(Control<QToolButton>("BitBtnClose").isHidden());

    Control<QLabel>("ImageSound").setToolTip("stale");
    emit settings.SoundsSwitched();
    EXPECT_NE(Control<QLabel>("ImageSound").toolTip(), "stale");

    AutorunView autorun;
    autorun.IconShown = true;
    autorun.IconHint = "Starts with the session";
    emit settings.AutorunChanged(autorun);
    EXPECT_EQ(Control<QLabel>("ImageAutoRun").toolTip(), "Starts with the session");

    ASSERT_TRUE(Control<QLabel>("ImageMail").pixmap().isNull());
    emit settings.MailArmed(true);
    EXPECT_FALSE(Control<QLabel>("ImageMail").pixmap().isNull());

    // The emitted 5 must become 10 ticks in the cycle counters; the assert before it makes sure 10
    // was not already there.
    ASSERT_NE(program->Context().State.Counters.ProcessIntervalTicks, 10);
    emit settings.ProcessIntervalChanged(5);
    EXPECT_EQ(program->Context().State.Counters.ProcessIntervalTicks, 10);
}

TEST_F(ProgramFixture, ClosingThePanelSavesTheSettingsAndTheDetectedCache) {
    Build();
    // Start shows the panel; the marker 7 shows the settings file written in SetUp was the one
    // used.
    program->Start();
    ASSERT_TRUE(program->MainForm->isVisible());
    EXPECT_EQ(program->Context().Options.TrackBarVal, 7) << "the settings file was read at the start";

    // close starts the close sequence; WaitForClose runs events until the panel is hidden.
    program->MainForm->close();
    ASSERT_TRUE(WaitForClose());
    const std::optional<Settings> saved = ReadSettingsFile(folder / SettingsFileName);
    ASSERT_TRUE(saved);
    // Left and Top both non-zero show that the panel's position was written.
    EXPECT_TRUE(saved->Left && saved->Top) << "the close wrote the panel's place";
    EXPECT_EQ(saved->TrackBarVal, 7);
    EXPECT_TRUE(saved->TermsAccepted);
    ASSERT_TRUE(fs::exists(folder / "tmp" / "Detected.dat"));
    DetectedCache cache;
    // LoadDetectedCache returns false when it has no message, so false here means the saved cache
    // reads back.
    EXPECT_FALSE(cache.LoadDetectedCache(folder)) << "the saved cache loads without a message";
    EXPECT_FALSE(modalSeen);
}

TEST_F(ProgramFixture, ATerminationSignalWhileTheWindowsAreBuiltStillRunsTheCloseSequence) {
    // SIGTERM is raised at the third splash step, during Build.
    progress.signalAtStep = 3;
    Build();
    // The signal closes nothing during Build: no cache is written until Start lets the close run.
    ASSERT_FALSE(fs::exists(folder / "tmp" / "Detected.dat"));
    program->Start();
    ASSERT_TRUE(WaitForClose()) << "the signal that came during the splash was lost";
    EXPECT_TRUE(fs::exists(folder / "tmp" / "Detected.dat"));
    const std::optional<Settings> saved = ReadSettingsFile(folder / SettingsFileName);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->Left && saved->Top) << "the close wrote the panel's place";
    // 7 could only be saved if the settings file was read before the close wrote it back.
    EXPECT_EQ(saved->TrackBarVal, 7) << "the settings were read before they were written";
}

}  // namespace
}  // namespace korvane
