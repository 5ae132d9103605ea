#pragma once
// The coins a destroyed hexagon leaves on the track, picked up by the carrier driving through them.

#include <cstdint>

#include "platform/engine/MonoBehaviour.h"

namespace Engine {
class Animation;
class BoxCollider;
class Collider;
}  // namespace Engine

namespace Tesslin {

class CashDrop : public Engine::MonoBehaviour {
public:
    int32_t m_value = 0;
    Engine::Ref<Engine::GameObject> m_mesh;
    Engine::Ref<Engine::Animation> m_animation;
    Engine::Ref<Engine::BoxCollider> m_collider;  // off until dropped
    Engine::Ref<Engine::GameObject> collectParticle;

    void SetValue(int32_t value) { m_value = value; }
    void Drop();
    void Collect();

    void Inspect(Engine::Inspector& in) override;

protected:
    void OnTriggerEnter(Engine::Collider* other) override;
};

}  // namespace Tesslin
