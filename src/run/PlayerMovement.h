#pragma once
// Moves the carrier: straight ahead on its own through the brick section, then, once the guns have
// handed over, forward only while the finger is down and sideways as it slides, within the limits.

#include "platform/engine/MonoBehaviour.h"
#include "run/RangeVars.h"

namespace Tesslin {

class CameraHolderController;

class PlayerMovement : public Engine::MonoBehaviour {
public:
    float speed = 5.f;  // replaced at the start of a level by the gun model's movement
    Engine::Ref<Engine::GameObject> transformToMove;
    Engine::Ref<Engine::GameObject> CF2ControlPanel;
    RangeVars MovementLocks;
    Engine::Ref<Engine::GameObject> mainCamera;
    Engine::Ref<CameraHolderController> playerMoveCameraHolder;
    Engine::Ref<CameraHolderController> forwardMoveCameraHolder;
    bool moveForward = false;
    bool moveSideways = false;

    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    // The guns fire exactly while this holds.
    bool PlayerControlled() const { return moveSideways && moveForward; }

    void AutoMoveForward();
    void TransitionToPlayerCamera();
    void Stop();
    void EnableSidewaysMovement();
    void EnableForwardMovement();
    void MouseDown();
    void MouseUp();
    void MouseDrag(float value);

    void Inspect(Engine::Inspector& in) override;

protected:
    void Update() override;

private:
    Engine::Transform* Carrier() const;
};

}  // namespace Tesslin
