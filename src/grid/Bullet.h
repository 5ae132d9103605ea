#pragma once
// A bullet of one level: lying in a cell of the board, or flying as a gun's projectile.

#include <cstdint>
#include <string>

#include "platform/engine/MonoBehaviour.h"

namespace Engine {
class Animation;
class Collider;
}  // namespace Engine

namespace Tesslin {

class Bullet : public Engine::MonoBehaviour {
public:
    int32_t hp = 0;
    int32_t ap = 1;
    int32_t damage = 1;
    float fireSpeed = 0.f;
    float distance = 0.f;
    bool fired = false;
    int32_t level = 1;  // editor value of each template
    float maxRange = 25.f;
    Engine::Ref<Engine::GameObject> m_mesh;
    Engine::Ref<Engine::Collider> m_collider;
    Engine::Ref<Engine::Animation> spawnAnimation;
    Engine::Ref<Engine::GameObject> hitParticles;

    bool IsInvincible() const { return invincible_; }
    void SetIsInvincible(bool value) { invincible_ = value; }
    int32_t Level() const { return level; }
    int32_t HP() const { return hp; }
    int32_t AP() const { return ap; }

    void Launch(float speed, int32_t damage);
    void ReturnToPool();
    void DisableMeshAndCollider();
    void EnableMeshAndCollider();
    void PlaySpawnAnimation();

    // A copy of this bullet's object (a pool copies its template bullet this way); nullptr when the
    // level has no template.
    Bullet* Clone(Engine::Transform* parent) const;

    // Where the template of a level is registered: "Bullets/Bullet (7)".
    static std::string TemplatePath(int32_t level);
    // Where the picture of a level is registered: "Renders/Bullets/7".
    static std::string RenderPath(int32_t level);

    void Inspect(Engine::Inspector& in) override;

protected:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Engine::Collider* other) override;

private:
    bool invincible_ = false;
};

}  // namespace Tesslin
