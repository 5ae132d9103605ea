#pragma once
// An obstacle of the steered section with its hit points written on it. The guns' bullets count it
// down; at zero it disappears and drops its coins.

#include <cstdint>

#include "platform/engine/MonoBehaviour.h"
#include "run/interfaces/ITakeDamage.h"

namespace Engine {
class Animation;
class Text;
}  // namespace Engine

namespace Tesslin {

class CashDrop;

class HexagonObstacle : public Engine::MonoBehaviour, public Interfaces::ITakeDamage {
public:
    int32_t hp = 0;  // editor value
    Engine::Ref<Engine::Text> valueText;
    Engine::Ref<CashDrop> cashDrop;
    Engine::Ref<Engine::GameObject> destroyParticles;
    Engine::Ref<Engine::Animation> textPopAnimation;

    int32_t HP() const override { return hp; }
    bool IsBrick() const override { return false; }

    void TakeDamage(int32_t hitValue) override;
    void DropReward();

    void Inspect(Engine::Inspector& in) override;

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowHP();
};

}  // namespace Tesslin
