#pragma once
// The boosters of the steered section. Every kind carries its weight in the random choice that
// fills the booster places at the start of a level; a stats booster has a number bullets change.

#include <cstdint>

#include "platform/engine/MonoBehaviour.h"
#include "run/interfaces/IChangeStats.h"

namespace Engine {
class Text;
}

namespace Tesslin {

class Booster : public Engine::MonoBehaviour {
public:
    int32_t probability = 0;  // weight in the random choice of boosters

    int32_t GetSpawnProbability() const { return probability; }

    void Inspect(Engine::Inspector& in) override;

protected:
    Booster() = default;
};

class StatsBooster : public Booster, public Interfaces::IChangeStats {
public:
    int32_t m_value = 0;
    bool isNegative = false;
    Engine::Ref<Engine::GameObject> positiveGFX;
    Engine::Ref<Engine::GameObject> negativeGFX;
    Engine::Ref<Engine::Text> valueText;

    int32_t Value() const override { return m_value; }
    void SetValue(int32_t value) { m_value = value; }
    void Disable() override;
    void ChangeValue(int32_t value) override = 0;
    virtual void UpdateText() = 0;

    void Inspect(Engine::Inspector& in) override;

protected:
    StatsBooster() = default;
};

class PhysicalBooster : public Booster {
protected:
    PhysicalBooster() = default;
};

}  // namespace Tesslin
