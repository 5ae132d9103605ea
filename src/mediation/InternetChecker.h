#pragma once
// After start-up, watches for a lost connection and opens the no-internet dialog; its OK button
// opens the Wi-Fi settings and lets the dialog come back at the next check while the network stays
// down.

#include <atomic>

#include "platform/engine/MonoBehaviour.h"

namespace QuorvelMediation {

class InternetChecker : public Engine::MonoBehaviour {
public:
    float TimeCheckAterTime = 5.f;  // editor: the least time between two checks
    float LastCheckedTime = 0.f;
    // Cleared by the dialog's OK action, which Android runs on its UI thread.
    std::atomic<bool> DialogueIsOpened{false};

    void OnInternetOkButtonClicked();

    void Inspect(Engine::Inspector& in) override;

protected:
    void Start() override;
    void Update() override;

private:
    void Check();
};

}  // namespace QuorvelMediation
