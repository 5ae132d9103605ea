/*
 * A bullet's hit raises a counter and replays the shudder but leaves the hit points alone. HP()
 * therefore stays above zero, which is what makes the carrier's contact with the wall complete the
 * level.
 */
#include "run/EndWall.h"

#include "platform/engine/Inspector.h"
#include "platform/engine/animation/Animation.h"

namespace Tesslin {

using namespace Engine;

void EndWall::TakeDamage(int32_t hitValue) {
    // The hit is shown but never counted against the wall.
    (void)hitValue;
    ++hitsTaken;
    if (Animation* shudder = hitAnimation.Get()) shudder->Play();
}

void EndWall::Inspect(Inspector& in) {
    in.Field("hp", hp);
    in.Field("hitAnimation", hitAnimation);
    in.Field("hitsTaken", hitsTaken);
    in.Property("HP", [this] { return HP(); });
    in.Property("IsBrick", [this] { return IsBrick(); });
    in.Operation("TakeDamage", [this](int hitValue) { TakeDamage(hitValue); });
}

}  // namespace Tesslin
