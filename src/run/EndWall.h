#pragma once
// The wall that closes the steered section. It is an obstacle that no bullet can break, so a
// player who destroys every hexagon still meets something standing and the run always ends.

#include <cstdint>

#include "platform/engine/MonoBehaviour.h"
#include "run/interfaces/ITakeDamage.h"

namespace Engine {
class Animation;
}

namespace Tesslin {

class EndWall : public Engine::MonoBehaviour, public Interfaces::ITakeDamage {
public:
    int32_t hp = 1;                               // never changes: the wall always stands
    Engine::Ref<Engine::Animation> hitAnimation;  // a shudder when bullets strike it
    int32_t hitsTaken = 0;

    int32_t HP() const override { return hp; }
    bool IsBrick() const override { return false; }
    void TakeDamage(int32_t hitValue) override;

    void Inspect(Engine::Inspector& in) override;
};

}  // namespace Tesslin
