#pragma once
// A gate with a number: driving through it shortens the interval between volleys by that number (a
// negative one lengthens it). It starts at a random number, possibly negative, and every bullet
// that hits it adds its damage.

#include <cstdint>

#include "run/Booster.h"

namespace Engine {
class Animation;
}

namespace Tesslin {

class FireRateBooster : public StatsBooster {
public:
    int32_t minValue = -75;
    int32_t maxValue = 75;
    Engine::Ref<Engine::Animation> textPopAnimation;

    void ChangeValue(int32_t value) override;
    void UpdateText() override;
    void UpdateGFX();

    void Inspect(Engine::Inspector& in) override;

protected:
    void Awake() override;
};

}  // namespace Tesslin
