#pragma once
// The guns of the run: the gun models and which one is unlocked, the fire rate and its boosters, the
// hand-over from the automatic run to the player, and the firing loop.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "run/GunSettings.h"

namespace Tesslin {

class BulletsGrid;
class Gun;
class PlayerMovement;

class GunsHolder : public Engine::MonoBehaviour {
public:
    static constexpr std::string_view kCurrentGunIndexKey = "CurrentGunIndex";
    // The holder is this close behind the board's last bullet (or past it) when the hand-over starts.
    static constexpr float kLastBulletMargin = 0.05f;
    // Seconds from the guns closing up to the carrier's stop, and from the stop to the player's control.
    static constexpr float kStopAfter = 0.3f;
    static constexpr float kControlAfter = 0.5f;
    // Gliding closes this share of the way per second (capped at all of it), and ends this near.
    static constexpr float kGlideRate = 5.f;
    static constexpr float kGlideDone = 0.01f;

    Engine::Ref<BulletsGrid> bulletsGrid;
    Engine::Ref<PlayerMovement> playerMovement;
    std::vector<Engine::Ref<Gun>> selectedGuns;
    std::vector<Engine::Ref<Gun>> guns;
    std::vector<GunSettings> gunSettings;
    bool centerAtParent = false;
    std::vector<Engine::Vector3> positions;
    float xOffset = 0.25f;
    float zOffset = 0.25f;
    float minFireRate = 0.05f;
    float maxFireRate = 1.f;
    float baseDiv = 5.5f;
    float changeInFireRate = 0.01f;
    float bulletLaunchSpeed = 7.f;
    float fireRate = 0.f;
    float reloadTime = 0.f;

    bool HandlingTransition() const { return handlingTransition_; }
    void SetHandlingTransition(bool value) { handlingTransition_ = value; }

    // The saved gun model, "CurrentGunIndex" (0 when missing). Setting clamps to the list first; a
    // saved value outside the list is reported, read as the nearest model and saved back as that.
    int32_t CurrentGunIndex() const;
    void SetCurrentGunIndex(int32_t value);
    // nullptr without gun models.
    const GunSettings* CurrentGunSettings() const;
    // The model after the current one; nullptr once every model is unlocked.
    const GunSettings* NextGunSettings() const;
    bool AllGunsUnlocked() const;
    float BulletLaunchSpeed() const;

    void SelectGun(Gun* gun);
    void ChangeFireRate(float value);
    void ChangeGunsDamage(int32_t damage);
    void ScaleUpBullets();
    void AddClones(int32_t count);

    // Places of the loaded guns for a board of `columns` columns, most central first.
    static std::vector<Engine::Vector3> WedgePositions(int32_t columns, float xOffset, float zOffset);

    void Inspect(Engine::Inspector& in) override;

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    Engine::Routine HandOver();
    // The saved index kept within the list (a damaged value is reported once and read as the nearest).
    int32_t ClampedIndex(int32_t value) const;

    bool handlingTransition_ = false;
};

}  // namespace Tesslin
