#pragma once
// One gun: loaded by the first bullet that reaches it, then fires volleys of bullets of that level.

#include <array>
#include <cstdint>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"

namespace Engine {
class Collider;
}

namespace Tesslin {

class GunsHolder;

class Gun : public Engine::MonoBehaviour {
public:
    int32_t m_bulletLevel = 0;
    float bulletNormalSizeInGun = 0.7f;
    float bulletIncreasedSizeInGun = 1.f;
    // Extra yaw in degrees of the 1st, 2nd, … bullet of a volley; a volley has at most this many.
    std::array<int32_t, 5> firingAngles{};
    Engine::Ref<GunsHolder> gunHolder;
    Engine::Ref<Engine::GameObject> firePoint;
    Engine::Ref<Engine::Collider> m_collider;
    Engine::Ref<Engine::GameObject> gunSelectParticle;
    int32_t clones = 0;
    bool scaledUp = false;
    bool moveToSetTarget = false;

    int32_t Damage() const { return damage_; }
    void SetDamage(int32_t value) { damage_ = value; }
    Engine::Vector3 Target() const { return target_; }
    void SetTarget(Engine::Vector3 value) { target_ = value; }

    void MoveToPosition(Engine::Vector3 position);
    void LaunchBullet();
    void ScaleUpBullets() { scaledUp = true; }
    void SetClones(int32_t count);
    void DisableCollider();

    void Inspect(Engine::Inspector& in) override;

protected:
    void LateUpdate() override;
    void OnTriggerEnter(Engine::Collider* other) override;

private:
    int32_t damage_ = 0;
    Engine::Vector3 target_;
};

}  // namespace Tesslin
