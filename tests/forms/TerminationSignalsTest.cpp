#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>

#include "monitor/TerminationSignals.h"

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

}  // namespace
}  // namespace korvane
