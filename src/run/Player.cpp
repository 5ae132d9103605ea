/*
 * Contacts on the track are sorted by the interface the touched object offers, and the first match
 * decides: obstacle, fire rate gate, physical booster, trigger, then the finish line by its tag.
 * Boosters pass their effect to the GunsHolder and are switched off. After a continue the same
 * contact handler works as a sweeper while the carrier backs up, until ContinueMovement restores
 * normal driving.
 */
#include "run/Player.h"

#include "game/GameManager.h"
#include "game/GlobalValues.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/tween/Tween.h"
#include "presentation/Feedback.h"
#include "run/CameraHolderController.h"
#include "run/CloneBooster.h"
#include "run/GunsHolder.h"
#include "run/PlayerMovement.h"
#include "run/interfaces/ICauseTrigger.h"
#include "run/interfaces/IChangePhysical.h"
#include "run/interfaces/IChangeStats.h"
#include "run/interfaces/ITakeDamage.h"

namespace Tesslin {

using namespace Engine;

void Player::OnTriggerEnter(Collider* other) {
    if (!other) return;
    GameObject* touched = other->gameObject();
    // Backing up clears the way, standing obstacles included, so the run goes on after the continue.
    if (isGoingBackToContinue) {
        touched->SetActive(false);
        return;
    }
    GunsHolder* guns = gunsHolder.Get();
    if (auto* obstacle = touched->GetComponent<Interfaces::ITakeDamage>()) {
        // An obstacle with no hit points left does not end the run, but it still returns here and
        // is not tried as a booster.
        if (obstacle->HP() > 0)
            if (GameManager* game = GameManager::instance.Get()) game->LevelComplete();
        return;
    }
    if (auto* stats = touched->GetComponent<Interfaces::IChangeStats>()) {
        if (guns) guns->ChangeFireRate(static_cast<float>(stats->Value()));
        stats->Disable();
        PlayBoosterSound();
        return;
    }
    if (auto* physical = touched->GetComponent<Interfaces::IChangePhysical>()) {
        // Just the clone booster adds bullets; another physical booster is still used up and
        // heard.
        if (guns && dynamic_cast<CloneBooster*>(physical)) guns->AddClones(physical->Value());
        physical->Disable();
        PlayBoosterSound();
        return;
    }
    if (auto* trigger = touched->GetComponent<Interfaces::ICauseTrigger>()) {
        trigger->Disable();
        if (guns) guns->ScaleUpBullets();
        PlayBoosterSound();
        return;
    }
    if (touched->CompareTag(GlobalValues::FINISH_LINE_TAG)) {
        // The finish line counts once.
        other->SetEnabled(false);
        // GunsHolder::LateUpdate picks this flag up and decides when the hand-over really begins.
        if (guns) guns->SetHandlingTransition(true);
    }
}

void Player::ContinueLevel() {
    // Set before the delay, so contacts during the 0.25 s before the carrier moves are swept away
    // too.
    isGoingBackToContinue = true;
    Transform* carrier = transform();
    // The goal is fixed now: from z 60 the carrier goes to 40, arriving 3.25 s after this call.
    Tweens::MoveZ(carrier, carrier->position().z - kBackUpDistance, kBackUpDuration)
        .SetDelay(kBackUpDelay)
        .OnComplete([self = Ref<Player>(this)] {
            // The player may be destroyed before the tween ends, so it is looked up again through
            // the reference.
            if (Player* player = self.Get()) player->ContinueMovement();
        });
}

void Player::ContinueMovement() {
    // Reset ahead of the null check; left on, it would switch off whatever the carrier touches
    // next.
    isGoingBackToContinue = false;
    PlayerMovement* movement = GetComponent<PlayerMovement>();
    if (!movement) return;
    // The carrier drives on by itself here, without waiting for a press; letting go of the button
    // later stops it.
    movement->moveForward = true;
    movement->moveSideways = true;
    if (CameraHolderController* holder = movement->playerMoveCameraHolder.Get()) holder->SetPlayerControlled(true);
}

void Player::PlayBoosterSound() {
    Feedback::PlaySound(SoundType::booster);
    Feedback::HapticPulse();
}

void Player::Inspect(Inspector& in) {
    in.Field("gunsHolder", gunsHolder);
    in.Field("isGoingBackToContinue", isGoingBackToContinue);
    in.Operation("ContinueLevel", [this] { ContinueLevel(); });
    in.Operation("ContinueMovement", [this] { ContinueMovement(); });
    in.Operation("PlayBoosterSound", [this] { PlayBoosterSound(); });
}

}  // namespace Tesslin
