/*
 * These are the state changes of MainMenu: open_ and hideTimer_ follow the pointer and the hide
 * timer, while playTag_ and startTestTag_ pick the offered button of each pair.
 */
#include "monitor/MainMenu.h"

namespace korvane {

bool MainMenu::MouseEnter() {
    open_ = true;
    return true;
}

bool MainMenu::MouseMove() { return open_ ? false : MouseEnter(); }

void MainMenu::MouseLeave(bool alwaysVisible) {
    if (!alwaysVisible) hideTimer_ = true;
}

bool MainMenu::HideTimerFired() {
    if (!hideTimer_) return false;
    hideTimer_ = false;
    open_ = false;
    return true;
}

bool MainMenu::AlwaysVisibleChanged(bool alwaysVisible) {
    if (!alwaysVisible) {
        MouseLeave(false);
        return false;
    }
    // Turning the option on cancels a pending hide before opening.
    hideTimer_ = false;
    return MouseEnter();
}

void MainMenu::Paused(bool paused) { playTag_ = paused; }

void MainMenu::StressTestRunning(bool running) { startTestTag_ = !running; }

}  // namespace korvane
