/*
 * Runs the guns from the automatic run into the steered one, with guns holding those still
 * unloaded and selectedGuns those that SelectGun has moved over. Start turns the saved model into
 * carrier speed, firing interval, damage and look, and works out the formation's places. Once the
 * transition flag is set, LateUpdate waits for the board's last bullet and starts HandOver, which
 * ties the holder to the carrier, spreads the loaded guns and, after two waits, gives the player
 * sideways control. Update fires the loaded guns on a timer whose interval ChangeFireRate alters.
 */
#include "run/GunsHolder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "grid/BulletsGrid.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "run/Gun.h"
#include "run/PlayerMovement.h"

namespace Tesslin {

using namespace Engine;

// Builds one place per column, then sorts by distance from the middle. Three columns with both
// offsets 0.25 give (x, z) = (0, 0), (-0.25, -0.25), (0.25, -0.25): a point in front and a gun
// behind it on either side.
std::vector<Vector3> GunsHolder::WedgePositions(int32_t columns, float xOffset, float zOffset) {
    std::vector<Vector3> places;
    const int32_t n = std::max(0, columns);
    places.reserve(static_cast<std::size_t>(n));
    const int32_t middle = n / 2;
    for (int32_t i = 0; i < n; ++i) {
        // An even count has no middle column, so the half step centres the row: four columns give
        // c = -1.5, -0.5, 0.5, 1.5.
        const float c = (n % 2 == 0 ? 0.5f : 0.f) + static_cast<float>(i - middle);
        const float z = i > middle ? -c * zOffset : c * zOffset;
        places.push_back({c * xOffset, 0.f, z});
    }
    // Equal distances keep their order, the left one first.
    std::stable_sort(places.begin(), places.end(),
                     [](const Vector3& a, const Vector3& b) { return std::fabs(a.x) < std::fabs(b.x); });
    return places;
}

// ---------------------------------------------------------------- the saved gun model

int32_t GunsHolder::ClampedIndex(int32_t value) const {
    // An empty list would make the upper bound -1, and std::clamp needs its bounds in order, so
    // the bound stays at 0 or more.
    const int32_t last = std::max(0, static_cast<int32_t>(gunSettings.size()) - 1);
    return std::clamp(value, 0, last);
}

int32_t GunsHolder::CurrentGunIndex() const {
    const int32_t saved = PlayerPrefs::GetInt(kCurrentGunIndexKey, 0);
    const int32_t index = ClampedIndex(saved);
    // With four models a saved 7 is read as 3 and stored as 3, so the next read finds nothing to
    // repair.
    if (index != saved && !gunSettings.empty()) {
        // The setter never saves such a value; reading it as the nearest model keeps the list in range,
        // and saving that model back leaves the store with a value the game could have written (and
        // the damage reported once, not at every read). Without models there is no range to repair to.
        Debug::LogError("GunsHolder: saved value " + std::to_string(saved) + " under \"" +
                        std::string(kCurrentGunIndexKey) + "\" is outside the " + std::to_string(gunSettings.size()) +
                        " gun models, read as " + std::to_string(index));
        PlayerPrefs::SetInt(kCurrentGunIndexKey, index);
    }
    return index;
}

void GunsHolder::SetCurrentGunIndex(int32_t value) { PlayerPrefs::SetInt(kCurrentGunIndexKey, ClampedIndex(value)); }

// The pointer leads into gunSettings and is good only until that list is resized or replaced.
const GunSettings* GunsHolder::CurrentGunSettings() const {
    if (gunSettings.empty()) return nullptr;
    return &gunSettings[static_cast<std::size_t>(CurrentGunIndex())];
}

const GunSettings* GunsHolder::NextGunSettings() const {
    const std::size_t next = static_cast<std::size_t>(CurrentGunIndex()) + 1;
    return next < gunSettings.size() ? &gunSettings[next] : nullptr;
}

// False without models: the size is 0 and the index reads as 0, so 0 is compared with 1.
bool GunsHolder::AllGunsUnlocked() const { return static_cast<int32_t>(gunSettings.size()) == CurrentGunIndex() + 1; }

// The carrier's own speed is added so that bullets still pull ahead of it by bulletLaunchSpeed
// when a model drives faster.
float GunsHolder::BulletLaunchSpeed() const {
    const PlayerMovement* movement = playerMovement.Get();
    return (movement ? movement->Speed() : 0.f) + bulletLaunchSpeed;
}

// ---------------------------------------------------------------- guns and boosters

void GunsHolder::SelectGun(Gun* gun) {
    if (!gun) return;
    // The gun changes lists, which decides what reaches it later: boosters and volleys go through
    // selectedGuns, damage changes through guns. Call this once per gun, as a second entry would
    // launch twice per volley.
    std::erase_if(guns, [gun](const Ref<Gun>& g) { return g.Get() == gun; });
    selectedGuns.emplace_back(gun);
}

// fireRate is the seconds between volleys, so a positive value lowers it. With the default divisor
// and step, 55 takes off 55 / 5.5 * 0.01 = 0.1 s, turning 0.6 into 0.5; a negative value adds
// time, and the limits hold either way.
void GunsHolder::ChangeFireRate(float value) {
    fireRate = std::clamp(fireRate - value / baseDiv * changeInFireRate, minFireRate, maxFireRate);
}

void GunsHolder::ChangeGunsDamage(int32_t damage) {
    for (const Ref<Gun>& gun : guns)
        if (Gun* g = gun.Get()) g->SetDamage(damage);
}

// Touches the guns loaded so far; one selected afterwards does not get the effect from this call.
// AddClones works the same way.
void GunsHolder::ScaleUpBullets() {
    for (const Ref<Gun>& gun : selectedGuns)
        if (Gun* g = gun.Get()) g->ScaleUpBullets();
}

void GunsHolder::AddClones(int32_t count) {
    for (const Ref<Gun>& gun : selectedGuns)
        if (Gun* g = gun.Get()) g->SetClones(count);
}

// ---------------------------------------------------------------- the run

void GunsHolder::Start() {
    const BulletsGrid* grid = bulletsGrid.Get();
    // Worked out before the model check, so HandOver has its places even when there are no gun
    // models.
    positions = WedgePositions(grid ? grid->gridSize.x : 0, xOffset, zOffset);
    const GunSettings* settings = CurrentGunSettings();
    if (!settings) {
        Debug::LogError("GunsHolder: no gun models");
        return;
    }
    if (PlayerMovement* movement = playerMovement.Get()) movement->SetSpeed(settings->movement);
    fireRate = settings->fireRate;
    ChangeGunsDamage(settings->damage);
    if (settings->prefab)
        for (const Ref<Gun>& gun : guns)
            if (Gun* g = gun.Get()) Instantiate(*settings->prefab, g->transform());
}

void GunsHolder::Update() {
    const PlayerMovement* movement = playerMovement.Get();
    // Only while the finger is down in the steered run; the first volley comes the moment it goes down.
    if (!movement || !movement->PlayerControlled()) {
        reloadTime = 0.f;
        return;
    }
    // The frame that brings the timer to zero or below does not fire; the next one does. With 0.1
    // s frames and an interval of 0.25 s, three frames count down and the fourth fires.
    if (reloadTime > 0.f) {
        reloadTime -= Time::deltaTime();
        return;
    }
    for (const Ref<Gun>& gun : selectedGuns)
        if (Gun* g = gun.Get()) g->LaunchBullet();
    reloadTime = fireRate;
}

void GunsHolder::LateUpdate() {
    if (handlingTransition_) {
        // The board's lowest-row bullet is the last to come up to the guns.
        const BulletsGrid* grid = bulletsGrid.Get();
        // With no such bullet there is nothing to wait for and the hand-over starts at once.
        // Otherwise, with the holder at z = 10, a bullet at 9.9 still waits and one at 9.96 starts
        // it.
        const GameObject* last = grid ? grid->FirstBullet.Get() : nullptr;
        if (!last || transform()->position().z - last->transform()->position().z < kLastBulletMargin)
            StartCoroutine(HandOver());
    }
    if (centerAtParent) {
        Transform* self = transform();
        // Each frame closes a share of what is left, so the glide slows down and needs kGlideDone
        // to end. A 0.02 s frame covers a tenth; the cap stops a frame longer than 0.2 s from
        // overshooting.
        self->localPosition =
            Vector3::Lerp(self->localPosition, Vector3{}, std::min(Time::deltaTime() * kGlideRate, 1.f));
        if (self->localPosition.Magnitude() < kGlideDone) centerAtParent = false;
    }
}

Routine GunsHolder::HandOver() {
    centerAtParent = true;
    // Cleared ahead of the first wait, so that LateUpdate does not start a second hand-over while
    // this one is pending.
    handlingTransition_ = false;
    PlayerMovement* movement = playerMovement.Get();
    // Keeping the world position avoids a jump: the gap to the carrier becomes localPosition,
    // which LateUpdate then glides to zero.
    if (movement) transform()->SetParent(movement->transform(), /*worldPositionStays=*/true);
    // Unloaded guns stay behind on the track.
    for (const Ref<Gun>& gun : guns)
        if (Gun* g = gun.Get()) g->transform()->SetParent(nullptr, /*worldPositionStays=*/true);
    // The first loaded gun takes the most central place.
    for (std::size_t k = 0; k < selectedGuns.size() && k < positions.size(); ++k)
        if (Gun* g = selectedGuns[k].Get()) g->MoveToPosition(positions[k]);
    if (movement) movement->TransitionToPlayerCamera();

    // The carrier is looked up again after each wait, because it may be gone by then. Control
    // comes 0.8 s after the hand-over starts.
    co_await WaitForSeconds(kStopAfter);
    if (PlayerMovement* m = playerMovement.Get()) m->Stop();
    co_await WaitForSeconds(kControlAfter);
    if (PlayerMovement* m = playerMovement.Get()) m->EnableSidewaysMovement();
}

void GunsHolder::Inspect(Inspector& in) {
    in.Field("bulletsGrid", bulletsGrid);
    in.Field("playerMovement", playerMovement);
    in.Field("selectedGuns", selectedGuns);
    in.Field("guns", guns);
    in.Field("gunSettings", gunSettings);
    in.Field("centerAtParent", centerAtParent);
    in.Field("positions", positions);
    in.Field("xOffset", xOffset);
    in.Field("zOffset", zOffset);
    in.Field("minFireRate", minFireRate);
    in.Field("maxFireRate", maxFireRate);
    in.Field("baseDiv", baseDiv);
    in.Field("changeInFireRate", changeInFireRate);
    in.Field("bulletLaunchSpeed", bulletLaunchSpeed);
    in.Field("fireRate", fireRate);
    in.Field("reloadTime", reloadTime);
    in.Field("HandlingTransition", handlingTransition_);
    in.Property("CurrentGunIndex", [this] { return CurrentGunIndex(); });
    in.Property("AllGunsUnlocked", [this] { return AllGunsUnlocked(); });
    in.Property("BulletLaunchSpeed", [this] { return BulletLaunchSpeed(); });
    // Without a model the inspector shows a default GunSettings, whose damage of 1 and movement of
    // 5 belong to no model in the list.
    in.Property("CurrentGunSettings", [this] {
        const GunSettings* s = CurrentGunSettings();
        return s ? *s : GunSettings{};
    });
    in.Property("NextGunSettings", [this] {
        const GunSettings* s = NextGunSettings();
        return s ? *s : GunSettings{};
    });
    in.Operation("SetCurrentGunIndex", [this](int value) { SetCurrentGunIndex(value); });
    in.Operation("ChangeFireRate", [this](int value) { ChangeFireRate(static_cast<float>(value)); });
    in.Operation("ChangeGunsDamage", [this](int value) { ChangeGunsDamage(value); });
    in.Operation("ScaleUpBullets", [this] { ScaleUpBullets(); });
    in.Operation("AddClones", [this](int value) { AddClones(value); });
}

}  // namespace Tesslin
