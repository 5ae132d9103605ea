/*
 * A gun waits until a bullet touches its collider, takes over that bullet's level and registers
 * itself with the holder as loaded. From then on GunsHolder::Update calls LaunchBullet, which
 * takes bullets from the shared pool and sends them off with the damage, size and clone count
 * stored here. MoveToPosition only sets a goal, and LateUpdate glides the gun there over the
 * following frames.
 */
#include "run/Gun.h"

#include <algorithm>

#include "grid/Bullet.h"
#include "grid/BulletsPool.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "presentation/Feedback.h"
#include "run/GunsHolder.h"

namespace Tesslin {

using namespace Engine;

void Gun::MoveToPosition(Vector3 position) {
    target_ = position;
    moveToSetTarget = true;
}

// Boosters raise the count but never add up or lower it: a gun at 2 that is granted 2 again stays
// at 2, and 3 makes it 3.
void Gun::SetClones(int32_t count) { clones = std::max(clones, count); }

void Gun::DisableCollider() {
    if (Collider* collider = m_collider.Get()) collider->SetEnabled(false);
}

void Gun::OnTriggerEnter(Collider* other) {
    if (!other) return;
    Bullet* bullet = other->gameObject()->GetComponent<Bullet>();
    if (!bullet) return;
    // An unloaded gun has 0 clones, with which LaunchBullet would fire nothing; one is the plain
    // volley.
    clones = 1;
    // No later bullet loads this gun.
    DisableCollider();
    // Moves this gun from the holder's waiting list to its firing list.
    if (GunsHolder* holder = gunHolder.Get()) holder->SelectGun(this);
    m_bulletLevel = bullet->Level();
    // It disappears into the gun.
    bullet->DisableMeshAndCollider();
    Feedback::SetShown(gunSelectParticle, true);
    // The pool is told about this level here, ahead of the volleys that ask it for such bullets.
    if (BulletsPool* pool = BulletsPool::Instance.Get()) pool->CreateNewPool(m_bulletLevel);
    Feedback::HapticPulse();
    Feedback::PlaySound(SoundType::load);
}

void Gun::LaunchBullet() {
    BulletsPool* pool = BulletsPool::Instance.Get();
    GameObject* muzzle = firePoint.Get();
    GunsHolder* holder = gunHolder.Get();
    if (!pool || !muzzle || !holder) return;
    const Vector3 at = muzzle->transform()->position();
    const Vector3 aim = muzzle->transform()->localEulerAngles();
    const float size = scaledUp ? bulletIncreasedSizeInGun : bulletNormalSizeInGun;
    const float speed = holder->BulletLaunchSpeed();
    // A volley has one bullet per firing angle at most.
    const int32_t count = std::min<int32_t>(clones, static_cast<int32_t>(firingAngles.size()));
    for (int32_t i = 0; i < count; ++i) {
        Bullet* bullet = pool->GetBullet(m_bulletLevel);
        if (!bullet) return;
        Transform* t = bullet->transform();
        t->SetPosition(at);
        // The angle is added to the muzzle's own yaw, so a muzzle at 10 with an angle of -5 fires
        // at 5.
        t->SetRotation(
            Quaternion::Euler(aim + Vector3{0.f, static_cast<float>(firingAngles[static_cast<std::size_t>(i)]), 0.f}));
        t->localScale = Vector3::One() * size;
        bullet->Launch(speed, damage_);
    }
}

void Gun::LateUpdate() {
    if (!moveToSetTarget) return;
    Transform* self = transform();
    // Each step covers a share of what is left, so the glide slows near the goal. A frame of 0.02
    // s covers 0.1 of it; one of 0.25 s would give 1.25, which the cap turns into exactly
    // arriving.
    self->localPosition =
        Vector3::Lerp(self->localPosition, target_, std::min(Time::deltaTime() * GunsHolder::kGlideRate, 1.f));
    if ((self->localPosition - target_).Magnitude() < GunsHolder::kGlideDone) moveToSetTarget = false;
}

void Gun::Inspect(Inspector& in) {
    in.Field("m_bulletLevel", m_bulletLevel);
    in.Field("bulletNormalSizeInGun", bulletNormalSizeInGun);
    in.Field("bulletIncreasedSizeInGun", bulletIncreasedSizeInGun);
    in.Field("firingAngles", firingAngles);
    in.Field("gunHolder", gunHolder);
    in.Field("firePoint", firePoint);
    in.Field("m_collider", m_collider);
    in.Field("gunSelectParticle", gunSelectParticle);
    in.Field("clones", clones);
    in.Field("scaledUp", scaledUp);
    in.Field("moveToSetTarget", moveToSetTarget);
    in.Field("Damage", damage_);
    in.Field("Target", target_);
    in.Operation("LaunchBullet", [this] { LaunchBullet(); });
    in.Operation("ScaleUpBullets", [this] { ScaleUpBullets(); });
    in.Operation("SetClones", [this](int count) { SetClones(count); });
    in.Operation("DisableCollider", [this] { DisableCollider(); });
}

}  // namespace Tesslin
