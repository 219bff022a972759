#pragma once

#include <QApplication>

namespace korvane {

// The application object of both programs. An exception that leaves a handler of a window or a
// timer would otherwise end the program through std::terminate, losing the run's unsaved data:
// it is written to the error output and the event loop goes on.
class GuardedApplication final : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace korvane
