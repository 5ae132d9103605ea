#pragma once
// One brick of the generated brick section: hit points that the board's bullets spend, and the gift
// look of the bricks that count a gift on every hit.

#include <cstdint>

#include "platform/engine/MonoBehaviour.h"
#include "run/interfaces/ITakeDamage.h"

namespace Engine {
class Collider;
}

namespace Tesslin {

class Brick : public Engine::MonoBehaviour, public Interfaces::ITakeDamage {
public:
    int32_t hp = 0;
    bool isBrick = true;  // editor value: bullets spend their hit points on it
    Engine::Ref<Engine::GameObject> m_gift;
    Engine::Ref<Engine::GameObject> m_mesh;
    Engine::Ref<Engine::Collider> m_collider;
    Engine::Ref<Engine::GameObject> giftParticles;
    Engine::Ref<Engine::GameObject> destroyParticles;
    bool isGift = false;
    // Shared by every brick: a volley that breaks ten bricks in one physics step buzzes once.
    static inline bool hasVibratedThisFrame = false;

    int32_t HP() const override { return hp; }
    bool IsBrick() const override { return isBrick; }

    void Initialize(int32_t value) { hp = value; }
    void TakeDamage(int32_t damage) override;
    void ConvertToGift();

    void Inspect(Engine::Inspector& in) override;

protected:
    void FixedUpdate() override;
};

}  // namespace Tesslin
