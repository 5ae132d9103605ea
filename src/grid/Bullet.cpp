#include "grid/Bullet.h"

#include <cstdint>
#include <limits>

#include "game/GlobalValues.h"
#include "grid/BulletsPool.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/physics/Collider.h"
#include "presentation/Feedback.h"
#include "run/interfaces/IChangeStats.h"
#include "run/interfaces/ITakeDamage.h"

namespace Tesslin {

using namespace Engine;

std::string Bullet::TemplatePath(int32_t level) { return "Bullets/Bullet (" + std::to_string(level) + ")"; }

std::string Bullet::RenderPath(int32_t level) { return "Renders/Bullets/" + std::to_string(level); }

void Bullet::Awake() {
    hp = level * GlobalValues::BULLET_BASE_HP;
    ap = level * GlobalValues::BULLET_BASE_AP;
}

void Bullet::Update() {
    if (!fired) return;
    const float step = fireSpeed * Time::deltaTime();
    const Vector3 forward = transform()->forward();
    // Only the progress along the track counts, so a slanted shot travels further before it returns.
    distance += step * forward.z;
    transform()->SetPosition(transform()->position() + forward * step);
    if (distance > maxRange) ReturnToPool();
}

void Bullet::OnTriggerEnter(Collider* other) {
    if (!other) return;
    GameObject* touched = other->gameObject();
    if (auto* target = touched->GetComponent<Interfaces::ITakeDamage>()) {
        if (target->IsBrick()) {
            const int32_t h = target->HP();
            if (IsInvincible()) {
                target->TakeDamage(std::numeric_limits<int32_t>::max());
            } else {
                target->TakeDamage(hp);
                hp = h >= hp ? 0 : hp - h;
            }
            if (hp != 0) return;
        } else {
            if (GameObject* effect = hitParticles.Get()) {
                // The spent bullet flies on unseen until its range ends; its burst stays where it hit.
                if (effect->transform()->parent()) effect->transform()->SetParent(nullptr);
                effect->transform()->SetPosition(other->ClosestPointOnBounds(transform()->position()));
                Feedback::ShowBurst(hitParticles);
            }
            target->TakeDamage(ap);
            hp = 0;
        }
        // Still `fired`: a flying bullet goes on unseen until it passes its range and is queued again.
        DisableMeshAndCollider();
        return;
    }
    if (auto* booster = touched->GetComponent<Interfaces::IChangeStats>()) {
        booster->ChangeValue(damage);
        ReturnToPool();
    }
}

void Bullet::Launch(float speed, int32_t damageValue) {
    fireSpeed = speed;
    fired = true;
    damage = damageValue;
    // In flight a bullet covers more than a thin brick between two physics steps: it is tested along
    // its way, so that it hits whatever it passed, first things first.
    if (Collider* collider = m_collider.Get()) collider->sweepPath = true;
    EnableMeshAndCollider();
}

void Bullet::ReturnToPool() {
    distance = 0.f;
    fired = false;
    if (BulletsPool* pool = BulletsPool::Instance.Get()) pool->ReturnBullet(this);
}

void Bullet::DisableMeshAndCollider() {
    if (GameObject* mesh = m_mesh.Get()) mesh->SetActive(false);
    if (Collider* collider = m_collider.Get()) collider->SetEnabled(false);
}

void Bullet::EnableMeshAndCollider() {
    if (GameObject* mesh = m_mesh.Get()) mesh->SetActive(true);
    if (Collider* collider = m_collider.Get()) collider->SetEnabled(true);
}

void Bullet::PlaySpawnAnimation() {
    if (Animation* animation = spawnAnimation.Get()) animation->Play();
}

Bullet* Bullet::Clone(Transform* parent) const {
    const Template* prefab = Resources::Load<Template>(TemplatePath(level));
    if (!prefab) {
        Debug::LogError("Bullet: no template \"" + TemplatePath(level) + "\" to copy");
        return nullptr;
    }
    GameObject* object = Instantiate(*prefab, parent);
    Bullet* copy = object ? object->GetComponent<Bullet>() : nullptr;
    if (!copy) {
        Debug::LogError("Bullet: the template \"" + TemplatePath(level) + "\" carries no Bullet");
        return nullptr;
    }
    // A copy of a live object would keep what the object is now, but the template builds a fresh
    // bullet, visible and touchable, with hp and ap worked out anew from its level as any copy's are.
    // What the bullet was given since it was made is carried over. The pool copies its template while
    // that one is hidden and without collider, and the copies must wait in the queue the same way,
    // or they would show and break bricks from under the pool.
    copy->damage = damage;
    copy->fireSpeed = fireSpeed;
    copy->distance = distance;
    copy->fired = fired;
    copy->maxRange = maxRange;
    copy->invincible_ = invincible_;
    copy->transform()->localPosition = transform()->localPosition;
    copy->transform()->localRotation = transform()->localRotation;
    copy->transform()->localScale = transform()->localScale;
    copy->DisableMeshAndCollider();
    return copy;
}

void Bullet::Inspect(Inspector& in) {
    in.Field("hp", hp);
    in.Field("ap", ap);
    in.Field("damage", damage);
    in.Field("fireSpeed", fireSpeed);
    in.Field("distance", distance);
    in.Field("fired", fired);
    in.Field("level", level);
    in.Field("maxRange", maxRange);
    in.Field("m_mesh", m_mesh);
    in.Field("m_collider", m_collider);
    in.Field("spawnAnimation", spawnAnimation);
    in.Field("hitParticles", hitParticles);
    in.Field("IsInvincible", invincible_);
    in.Property("Level", [this] { return Level(); });
    in.Property("HP", [this] { return HP(); });
    in.Property("AP", [this] { return AP(); });
    in.Operation("ReturnToPool", [this] { ReturnToPool(); });
    in.Operation("DisableMeshAndCollider", [this] { DisableMeshAndCollider(); });
    in.Operation("EnableMeshAndCollider", [this] { EnableMeshAndCollider(); });
    in.Operation("PlaySpawnAnimation", [this] { PlaySpawnAnimation(); });
}

}  // namespace Tesslin
