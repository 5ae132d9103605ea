/*
 * Each frame the kit's axis and fire button are copied into the public fields and then passed to
 * the carrier's movement. The fields are refreshed even when no movement is set.
 */
#include "run/InputManager.h"

#include "platform/engine/Inspector.h"
#include "platform/engine/input/InputKit.h"
#include "run/PlayerMovement.h"

namespace Tesslin {

using namespace Engine;

void InputManager::Update() {
    MouseX = InputKit::GetAxis(CF2_MouseX);
    pressed = InputKit::GetButtonDown(CF2_Fire);
    dragged = InputKit::GetButton(CF2_Fire);
    released = InputKit::GetButtonUp(CF2_Fire);
    PlayerMovement* movement = player.Get();
    if (!movement) return;
    // Press goes first and release last, so a tap that begins and ends within one frame leaves the
    // carrier standing.
    if (pressed) movement->MouseDown();
    if (dragged) movement->MouseDrag(MouseX);
    if (released) movement->MouseUp();
}

void InputManager::Inspect(Inspector& in) {
    in.Field("MouseX", MouseX);
    in.Field("pressed", pressed);
    in.Field("dragged", dragged);
    in.Field("released", released);
    in.Field("player", player);
    in.Property("CF2_Fire", [] { return std::string(CF2_Fire); });
    in.Property("CF2_MouseX", [] { return std::string(CF2_MouseX); });
}

}  // namespace Tesslin
