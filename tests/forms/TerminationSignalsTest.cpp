#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <csignal>

#include "app/TerminationSignals.h"

namespace korvane {
namespace {

// Each signal that ends a session reaches the window thread as a call, instead of ending the
// program before its close sequence runs. Unhandled, any of them ends this test program.
TEST(TerminationSignalsTest, TermIntAndHupEachCallOnce) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        int calls = 0;
        TerminationSignals termination([&calls] { ++calls; });
        std::raise(signal);
        QElapsedTimer waited;
        waited.start();
        while (calls == 0 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(calls, 1) << "signal " << signal;
    }
}

// A signal that arrives while a modal window waits for the user (the terms, a message) ends that
// window's loop too, or the program would outlive its closed panel.
TEST(TerminationSignalsTest, ClosingForASignalEndsTheOpenModalWindowsAndThenTheMainWindow) {
    QWidget mainWindow;
    mainWindow.show();
    QDialog outer(&mainWindow);
    QDialog inner(&outer);
    QTimer::singleShot(0, &outer, [&] {
        QTimer::singleShot(0, &inner, [&] { CloseProgramWindows(mainWindow); });
        inner.exec();
    });
    outer.exec();
    EXPECT_FALSE(inner.isVisible());
    EXPECT_FALSE(outer.isVisible());
    EXPECT_FALSE(mainWindow.isVisible());
}

}  // namespace
}  // namespace korvane
