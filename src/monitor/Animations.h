#pragma once

#include <array>

namespace korvane {

// The four pictures that cross the graph now and then.
struct AnimationTrack {
    const char* Control;  // ImageAB .. ImageAB4
    int StartLeft;
    int Direction;  // pixels per step: -1 right to left, +1 left to right
    int EndLeft;    // it ends when it passes this
};

inline constexpr std::array<AnimationTrack, 4> AnimationTracks{{
    {"ImageAB", 690, -1, 20},
    {"ImageAB2", 25, +1, 690},
    {"ImageAB3", 25, +1, 690},
    {"ImageAB4", 690, -1, 20},
}};

struct AnimationChoice {
    const char* Picture;  // file of pic/
    int Track;            // index into AnimationTracks
};

// The picture and track for a draw r of Random(100).
AnimationChoice AnimationFor(int r);

// One step of a track: the new Left, and whether the picture has passed its end.
struct AnimationStep {
    int Left;
    bool Ended;
};
AnimationStep StepAnimation(const AnimationTrack& track, int left);

}  // namespace korvane
