#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <filesystem>

#include "monitor/MainForm.h"
#include "monitor/ProgramServices.h"
#include "monitor/UnbuiltSubsystems.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"
#include "ui/Dialogs.h"
#include "ui/MegerositForm.h"
#include "ui/SoundPlayer.h"
#include "ui/UzenetForm1.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

// The open message windows of the program's message window class.
std::vector<TUzenetForm1*> OpenMessages() {
    std::vector<TUzenetForm1*> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* message = qobject_cast<TUzenetForm1*>(window); message && message->isVisible())
            open.push_back(message);
    return open;
}

// Should a message hold the caller in a modal loop, this notes it and closes the window, so the
// test fails instead of hanging.
struct ModalGuard {
    bool modalSeen = false;
    QTimer timer;
    ModalGuard() {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                modalSeen = true;
                modal->reject();
            }
        });
        timer.start();
    }
};

// The main window wired as the program wires it: the real services, dialogs and message windows,
// over a fake machine whose memory status cannot be read.
struct CycleMessageFixture : ::testing::Test {
    test::TempFolder folder;
    FakePlatform platform;
    FixedClock clock;
    ScriptedRandom random;
    UnbuiltSubsystems subsystems;
    std::unique_ptr<KorvaneContext> context;
    TSoundPlayer sounds{folder};
    TDialogs dialogs{sounds};
    std::unique_ptr<ProgramServices> services;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TUzenetForm1> message;
    std::unique_ptr<TMegerositForm> question;

    void SetUp() override {
        platform.Processors = 1;
        platform.Memory = MemoryStatus{37, 8 * GiB, 5 * GiB, 10 * GiB, 6 * GiB};
        for (std::uint64_t s = 0; s < 100; ++s)
            platform.ProcessorSamples.push_back(ProcessorTimes{{{s * 50, s * 100}, {s * 50, s * 100}}});
        context = std::make_unique<KorvaneContext>(folder, platform, clock, random,
                                                   NumberSeparators{".", ","}, subsystems);
        services = std::make_unique<ProgramServices>(*context, dialogs, sounds);
        form = std::make_unique<TMainForm>(*context, *services);
        message = std::make_unique<TUzenetForm1>(sounds);
        question = std::make_unique<TMegerositForm>(sounds);
        dialogs.Attach(message.get(), question.get(), form.get());
        services->Attach(form.get(), nullptr);
    }
    void TearDown() override {
        for (TUzenetForm1* open : OpenMessages()) open->close();
        QCoreApplication::processEvents();
        form.reset();
    }
    QString Text(const char* label) const { return form->findChild<QLabel*>(label)->text(); }
};

TEST_F(CycleMessageFixture, TheCycleGoesOnTickingWhileItsMessageIsOpen) {
    ModalGuard guard;
    form->show();
    // The start-up may show its own messages; this is about the cycle's.
    guard.modalSeen = false;
    for (TUzenetForm1* open : OpenMessages()) open->close();
    platform.Memory = Result<MemoryStatus>::Failure("/proc/meminfo: Permission denied");

    form->TimerDrawTimer();
    QCoreApplication::processEvents();
    ASSERT_FALSE(guard.modalSeen) << "the message held the tick in a modal loop";
    ASSERT_EQ(OpenMessages().size(), 1u);
    EXPECT_EQ(OpenMessages().front()->Message(), "GetMem Error!");

    // The ticks go on under the open message, which is not stacked again.
    for (int second = 1; second <= 3; ++second) {
        clock.now += 1.0 / 86400;
        form->TimerDrawTimer();
        form->TimerDrawTimer();
        QCoreApplication::processEvents();
        EXPECT_EQ(Text("LabelRuntime"), QString("0:00:00:0%1").arg(second));
    }
    EXPECT_EQ(OpenMessages().size(), 1u);
    EXPECT_TRUE(form->TimerDrawActive());
    EXPECT_FALSE(guard.modalSeen);
}

}  // namespace
}  // namespace korvane
