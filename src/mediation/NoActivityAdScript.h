#pragma once
// Shows an interstitial once the player has been idle for a remotely configured time: at most one
// per idle period, and any input starts a new period.

#include <optional>

#include "platform/engine/MonoBehaviour.h"

namespace QuorvelMediation {

class NoActivityAdScript : public Engine::MonoBehaviour {
public:
    float _idleTime = 0.f;
    bool _isIdle = false;

    void ResetIdleState();

    void Inspect(Engine::Inspector& in) override;

protected:
    void Update() override;

private:
    std::optional<double> idleLimit_;  // "NoActiveAd" as start-up left it
};

}  // namespace QuorvelMediation
