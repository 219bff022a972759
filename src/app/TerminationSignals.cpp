#include "app/TerminationSignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

namespace korvane {

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)), pipe_(WatchTerminationSignals()) {
    if (!pipe_) return;
    notifier_ =
        new QSocketNotifier(static_cast<qintptr>(pipe_->ReadableSocket()), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        pipe_->Drain();
        if (onSignal_) onSignal_();
    });
}

TerminationSignals::~TerminationSignals() = default;

void CloseProgramWindows(QWidget& mainWindow) {
    // A window that refuses to close stays; the bound keeps such a window from holding us here.
    for (int closed = 0; closed < 16; ++closed) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == &mainWindow || !modal->close()) break;
    }
    mainWindow.close();
}

}  // namespace korvane
