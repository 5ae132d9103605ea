#pragma once
// Reads the on-screen input kit once per frame and drives the carrier's movement with it.

#include <string_view>

#include "platform/engine/MonoBehaviour.h"

namespace Tesslin {

class PlayerMovement;

class InputManager : public Engine::MonoBehaviour {
public:
    static constexpr std::string_view CF2_Fire = "Fire";
    static constexpr std::string_view CF2_MouseX = "Mouse X";

    float MouseX = 0.f;
    bool pressed = false;
    bool dragged = false;
    bool released = false;
    Engine::Ref<PlayerMovement> player;

    void Inspect(Engine::Inspector& in) override;

protected:
    void Update() override;
};

}  // namespace Tesslin
