#pragma once
// A camera holder that follows its target: rigidly along y and z, and along x either rigidly or,
// once the player steers, with smooth damping.

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"

namespace Tesslin {

class CameraHolderController : public Engine::MonoBehaviour {
public:
    Engine::Vector3 offset;
    float velocity = 0.f;
    float smoothTime = 1.f;
    Engine::Ref<Engine::GameObject> target;

    bool PlayerControlled() const { return playerControlled_; }
    void SetPlayerControlled(bool value) { playerControlled_ = value; }

    void Inspect(Engine::Inspector& in) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    bool playerControlled_ = false;
};

}  // namespace Tesslin
