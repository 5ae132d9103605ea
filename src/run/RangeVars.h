#pragma once
// The carrier's sideways limits and where the player has steered to.

#include "platform/engine/Inspector.h"

namespace Tesslin {

struct RangeVars {
    float Min = -1.f;
    float Max = 1.f;
    // Not clamped: a step may carry it past a limit, and steering back first makes up the overshoot.
    float Current = 0.f;
    // Local x units per unit of the input axis.
    float MovementSensitivity = 0.5f;
};

inline void InspectFields(RangeVars& range, Engine::Inspector& in) {
    in.Field("Min", range.Min);
    in.Field("Max", range.Max);
    in.Field("Current", range.Current);
    in.Field("MovementSensitivity", range.MovementSensitivity);
}

}  // namespace Tesslin
