#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "platform/TerminationSignalPipe.h"

class QSocketNotifier;
class QWidget;

namespace korvane {

// Turns SIGTERM, SIGINT and SIGHUP (a session logout, Ctrl+C, the terminal or session gone) into a
// call on the window thread, so the program closes through its normal close sequence and nothing it
// writes at close is lost.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    std::function<void()> onSignal_;
    std::unique_ptr<TerminationSignalPipe> pipe_;
    QSocketNotifier* notifier_ = nullptr;
};

// What a termination signal does: closes the open modal windows first (a message or the terms
// window each runs a loop of its own, which would keep the program alive after the panel has
// closed), then the main window, which runs the close sequence.
void CloseProgramWindows(QWidget& mainWindow);

}  // namespace korvane
