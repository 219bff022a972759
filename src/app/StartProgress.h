#pragma once

namespace korvane {

// How far the building of the program's windows has come: one step per window, then a pause so
// that the progress is seen. The splash shows it.
class StartProgress {
public:
    virtual ~StartProgress() = default;
    virtual void Step(int pauseMs) = 0;
};

}  // namespace korvane
