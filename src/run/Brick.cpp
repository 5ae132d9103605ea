/*
 * Spends a brick's hit points and answers each hit with effects, sound and at most one haptic
 * pulse per physics step. TakeDamage does all of this in one call, and the static flag it sets is
 * shared by the bricks until a FixedUpdate clears it. ConvertToGift only changes the look and the
 * counting, so a gift brick still has to be broken like the others.
 */
#include "run/Brick.h"

#include "game/GlobalValues.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/physics/Collider.h"
#include "presentation/Feedback.h"

namespace Tesslin {

using namespace Engine;

// The flag is static and outlives the bricks, so its return to false is registered separately.
static const AppStatics::Reset kResetStatics{[] { Brick::hasVibratedThisFrame = false; }};

void Brick::FixedUpdate() {
    // Runs before the physics step of the same fixed step, so the mark covers exactly one step's contacts.
    hasVibratedThisFrame = false;
}

void Brick::TakeDamage(int32_t damage) {
    if (isGift) {
        // Every hit of a gift brick counts, not only the first.
        Feedback::SetShown(m_gift, false);
        Feedback::ShowBurst(giftParticles);
        ++GlobalValues::GiftsPickedByPlayer;
    }
    // Damage equal to the hit points already breaks the brick, and hp stops at 0: with hp 3, a hit
    // of 2 leaves 1, while a hit of 3 or 5 leaves 0 and turns the collider off.
    if (damage >= hp) {
        hp = 0;
        Feedback::SetShown(m_mesh, false);
        if (Collider* collider = m_collider.Get()) collider->SetEnabled(false);
        Feedback::ShowBurst(destroyParticles);
    } else {
        hp -= damage;
    }
    if (!hasVibratedThisFrame) {
        hasVibratedThisFrame = true;
        Feedback::HapticPulse();
    }
    Feedback::PlaySound(isGift ? SoundType::pick : SoundType::brick);
}

void Brick::ConvertToGift() {
    isGift = true;
    Feedback::SetShown(m_gift, true);
    Feedback::SetShown(m_mesh, false);
}

void Brick::Inspect(Inspector& in) {
    in.Field("hp", hp);
    in.Field("isBrick", isBrick);
    in.Field("m_gift", m_gift);
    in.Field("m_mesh", m_mesh);
    in.Field("m_collider", m_collider);
    in.Field("giftParticles", giftParticles);
    in.Field("destroyParticles", destroyParticles);
    in.Field("isGift", isGift);
    in.Field("hasVibratedThisFrame", hasVibratedThisFrame);
    in.Property("HP", [this] { return HP(); });
    in.Property("IsBrick", [this] { return IsBrick(); });
    in.Operation("Initialize", [this](int value) { Initialize(value); });
    in.Operation("TakeDamage", [this](int damage) { TakeDamage(damage); });
    in.Operation("ConvertToGift", [this] { ConvertToGift(); });
}

}  // namespace Tesslin
