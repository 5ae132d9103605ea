#pragma once
// Easing curves of the tween library: progress 0 … 1 from the time into a tween.

namespace Engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    OutCubic,
    InExpo,
    OutExpo,  // the library's default
    OutBack,  // overshoots a little before settling: pops
};

struct Easing {
    // Progress at `time` seconds into a tween of `duration` seconds: 0 at the start, exactly 1 at the end.
    static float Evaluate(Ease ease, float time, float duration);
};

}  // namespace Engine
