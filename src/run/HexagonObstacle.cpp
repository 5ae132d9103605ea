/*
 * Bullets call TakeDamage, which lowers the hit points, updates the number on the obstacle and
 * pays out once they are used up. DropReward releases the coins, hides the obstacle and shows the
 * burst. While hit points are left, touching it completes the level.
 */
#include "run/HexagonObstacle.h"

#include <string>

#include "platform/engine/Inspector.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/ui/Text.h"
#include "presentation/Feedback.h"
#include "run/CashDrop.h"

namespace Tesslin {

using namespace Engine;

void HexagonObstacle::Awake() { ShowHP(); }

void HexagonObstacle::Start() {
    // Half the hit points set in the editor, before any bullet has counted them down.
    if (CashDrop* drop = cashDrop.Get()) drop->SetValue(hp / 2);
}

void HexagonObstacle::ShowHP() {
    if (Text* text = valueText.Get()) text->text = std::to_string(hp);
}

void HexagonObstacle::TakeDamage(int32_t hitValue) {
    // A strong hit can go past zero, 3 minus 5 leaving -2, so the check below is for zero or less.
    hp -= hitValue;
    ShowHP();
    if (Animation* pop = textPopAnimation.Get()) pop->Play();
    if (hp > 0) return;
    DropReward();
    Feedback::PlaySound(SoundType::brick);
}

void HexagonObstacle::DropReward() {
    if (CashDrop* drop = cashDrop.Get()) drop->Drop();
    gameObject()->SetActive(false);
    Feedback::ShowBurst(destroyParticles);
}

void HexagonObstacle::Inspect(Inspector& in) {
    in.Field("hp", hp);
    in.Field("valueText", valueText);
    in.Field("cashDrop", cashDrop);
    in.Field("destroyParticles", destroyParticles);
    in.Field("textPopAnimation", textPopAnimation);
    in.Property("HP", [this] { return HP(); });
    in.Property("IsBrick", [this] { return IsBrick(); });
    in.Operation("TakeDamage", [this](int hitValue) { TakeDamage(hitValue); });
    in.Operation("DropReward", [this] { DropReward(); });
}

}  // namespace Tesslin
