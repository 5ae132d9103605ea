#include "platform/engine/tween/Ease.h"

#include <cmath>

#include "platform/engine/Math.h"

namespace Engine {

float Easing::Evaluate(Ease ease, float time, float duration) {
    // The ends are pinned so that a finished tween lands on its target bit for bit, whatever the curve.
    if (duration <= 0.f || time >= duration) return 1.f;
    if (time <= 0.f) return 0.f;
    const float u = time / duration;
    switch (ease) {
        case Ease::Linear:
            return u;
        case Ease::InQuad:
            return u * u;
        case Ease::OutQuad:
            return -u * (u - 2.f);
        case Ease::InOutQuad:
            return u < 0.5f ? 2.f * u * u : -1.f + (4.f - 2.f * u) * u;
        case Ease::OutCubic: {
            const float v = u - 1.f;
            return v * v * v + 1.f;
        }
        case Ease::InExpo:
            return std::exp2(10.f * (u - 1.f));
        case Ease::OutExpo:
            return 1.f - std::exp2(-10.f * u);
        case Ease::OutBack: {
            constexpr float s = 1.70158f;
            const float v = u - 1.f;
            return v * v * ((s + 1.f) * v + s) + 1.f;
        }
    }
    return u;
}

}  // namespace Engine
