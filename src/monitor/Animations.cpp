/*
 * Chooses a crossing picture and its track from a draw, then moves the picture one pixel per step.
 */
#include "monitor/Animations.h"

namespace korvane {

AnimationChoice AnimationFor(int r) {
    if (r < 15) return {"sub.bmp", 0};
    if (r < 25) return {"ab.bmp", 0};
    if (r < 50) return {"ab2.bmp", 1};
    if (r < 75) return {"ab3.bmp", 2};
    if (r < 90) return {"ab4.bmp", 3};
    return {"ufo.bmp", 3};
}

AnimationStep StepAnimation(const AnimationTrack& track, int left) {
    left += track.Direction;
    // Past the end, Left returns to StartLeft: on track 0, Left 20 steps to 19, ends, and gives
    // 690.
    const bool ended = track.Direction < 0 ? left < track.EndLeft : left > track.EndLeft;
    return {ended ? track.StartLeft : left, ended};
}

}  // namespace korvane
