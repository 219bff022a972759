#pragma once

namespace korvane {

// The self-hiding button menu of the main window. The menu opens when the pointer enters its
// area (or moves over it while closed) and closes when the hide timer fires, five seconds after
// the pointer left, unless the "always visible" option holds it open. Entering again does not
// stop a running hide timer: the menu then closes under the pointer and reopens on its next move.
class MainMenu {
public:
    // Each returns true when the menu opened and its sound plays.
    bool MouseEnter();
    bool MouseMove();
    void MouseLeave(bool alwaysVisible);
    // True when the menu closed and its sound plays.
    bool HideTimerFired();
    // The "always visible" option changed; true when the menu opened.
    bool AlwaysVisibleChanged(bool alwaysVisible);

    // Pause and resume swap the pair of play and pause; the stress-test pair follows the test.
    void Paused(bool paused);
    void StressTestRunning(bool running);

    bool Open() const { return open_; }
    bool HideTimerEnabled() const { return hideTimer_; }
    // Which button of each pair is offered (its Tag is 1), and whether the test buttons work.
    bool PlayTag() const { return playTag_; }
    bool StartTestTag() const { return startTestTag_; }
    bool TestButtonsEnabled() const { return !playTag_; }

    // Visibility of the buttons: the single ones, and each button of the two pairs.
    bool ButtonsVisible() const { return open_; }
    bool PlayVisible() const { return open_ && playTag_; }
    bool PauseVisible() const { return open_ && !playTag_; }
    bool StartTestVisible() const { return open_ && startTestTag_; }
    bool StopTestVisible() const { return open_ && !startTestTag_; }

private:
    bool open_ = false;
    bool hideTimer_ = false;
    bool playTag_ = false;
    bool startTestTag_ = true;
};

}  // namespace korvane
