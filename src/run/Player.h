#pragma once
// The carrier's reactions to what it touches on the track, and the back-up after a continue.

#include "platform/engine/MonoBehaviour.h"

namespace Tesslin {

class GunsHolder;

class Player : public Engine::MonoBehaviour {
public:
    // How far and how the carrier backs up after a continue.
    static constexpr float kBackUpDelay = 0.25f;
    static constexpr float kBackUpDistance = 20.f;
    static constexpr float kBackUpDuration = 3.f;

    Engine::Ref<GunsHolder> gunsHolder;
    bool isGoingBackToContinue = false;

    void ContinueLevel();
    void ContinueMovement();
    void PlayBoosterSound();

    void Inspect(Engine::Inspector& in) override;

protected:
    void OnTriggerEnter(Engine::Collider* other) override;
};

}  // namespace Tesslin
