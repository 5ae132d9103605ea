/*
 * Two flags steer the carrier: moveForward lets Update advance it along z, and moveSideways marks
 * the steered run and shows the control panel. The automatic run begins with AutoMoveForward;
 * GunsHolder::HandOver then calls TransitionToPlayerCamera, Stop and EnableSidewaysMovement in
 * that order. From there InputManager's press, drag and release drive the carrier. Player sets
 * both flags itself after a continue.
 */
#include "run/PlayerMovement.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "run/CameraHolderController.h"

namespace Tesslin {

using namespace Engine;

namespace {

// The camera keeps its place in the world; its corrector then eases it into the holder's.
void HandCameraTo(const Ref<GameObject>& camera, const Ref<CameraHolderController>& holder) {
    GameObject* cameraObject = camera.Get();
    CameraHolderController* to = holder.Get();
    // If the camera or the holder is missing, the camera stays under its present parent.
    if (cameraObject && to) cameraObject->transform()->SetParent(to->transform(), /*worldPositionStays=*/true);
}

}  // namespace

// Resolved anew on each call and null when no carrier is set, so callers check it before moving
// anything.
Transform* PlayerMovement::Carrier() const {
    GameObject* carrier = transformToMove.Get();
    return carrier ? carrier->transform() : nullptr;
}

void PlayerMovement::Update() {
    if (moveForward) {
        if (Transform* carrier = Carrier()) {
            Vector3 p = carrier->position();
            // Scaled by the frame time to keep the pace independent of the frame rate: speed 5
            // over 0.02 s moves 0.1.
            p.z += speed * Time::deltaTime();
            carrier->SetPosition(p);
        }
    }
    // The kit's controls live on this panel, so the finger only acts during the steered run.
    if (GameObject* panel = CF2ControlPanel.Get(); panel && panel->activeSelf() != moveSideways)
        panel->SetActive(moveSideways);
}

void PlayerMovement::AutoMoveForward() {
    moveForward = true;
    HandCameraTo(mainCamera, forwardMoveCameraHolder);
}

void PlayerMovement::TransitionToPlayerCamera() { HandCameraTo(mainCamera, playerMoveCameraHolder); }

void PlayerMovement::Stop() {
    moveForward = false;
    // Turning steering off also makes Update hide the control panel until EnableSidewaysMovement
    // brings it back.
    moveSideways = false;
}

void PlayerMovement::EnableSidewaysMovement() {
    moveSideways = true;
    if (CameraHolderController* holder = playerMoveCameraHolder.Get()) holder->SetPlayerControlled(true);
}

void PlayerMovement::EnableForwardMovement() { moveForward = true; }

// Copies the flag: in the steered run a press starts the carrier, and outside it a press clears
// forward motion.
void PlayerMovement::MouseDown() { moveForward = moveSideways; }

void PlayerMovement::MouseUp() {
    // Outside the steered run a release changes nothing, so the automatic run keeps going.
    if (moveSideways) moveForward = false;
}

void PlayerMovement::MouseDrag(float value) {
    if (!moveSideways) return;
    RangeVars& locks = MovementLocks;
    // The limit is tested before the step, so Current may end up to one step beyond it. With Min
    // -2, Current -1.9 and a step of 0.3 it becomes -2.2; the clamp below still places the carrier
    // at -2, and further drags that way are ignored.
    if (value < 0.f && locks.Current > locks.Min) locks.Current -= Mathf::Abs(value) * locks.MovementSensitivity;
    if (value > 0.f && locks.Current < locks.Max) locks.Current += Mathf::Abs(value) * locks.MovementSensitivity;
    Transform* carrier = Carrier();
    if (!carrier) return;
    const Vector3 world = carrier->position();
    carrier->localPosition = {Mathf::Clamp(locks.Current, locks.Min, locks.Max), world.y, world.z};
}

void PlayerMovement::Inspect(Inspector& in) {
    in.Field("speed", speed);
    in.Field("transformToMove", transformToMove);
    in.Field("CF2ControlPanel", CF2ControlPanel);
    in.Field("MovementLocks", MovementLocks);
    in.Field("mainCamera", mainCamera);
    in.Field("playerMoveCameraHolder", playerMoveCameraHolder);
    in.Field("forwardMoveCameraHolder", forwardMoveCameraHolder);
    in.Field("moveForward", moveForward);
    in.Field("moveSideways", moveSideways);
    in.Property("Speed", [this] { return Speed(); });
    in.Property("PlayerControlled", [this] { return PlayerControlled(); });
    in.Operation("AutoMoveForward", [this] { AutoMoveForward(); });
    in.Operation("TransitionToPlayerCamera", [this] { TransitionToPlayerCamera(); });
    in.Operation("Stop", [this] { Stop(); });
    in.Operation("EnableSidewaysMovement", [this] { EnableSidewaysMovement(); });
    in.Operation("EnableForwardMovement", [this] { EnableForwardMovement(); });
    in.Operation("MouseDown", [this] { MouseDown(); });
    in.Operation("MouseUp", [this] { MouseUp(); });
    // The inspector passes whole numbers, so a drag tried from there moves in full axis units.
    in.Operation("MouseDrag", [this](int value) { MouseDrag(static_cast<float>(value)); });
}

}  // namespace Tesslin
