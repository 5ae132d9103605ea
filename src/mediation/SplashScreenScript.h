#pragma once
// The start-up scene's controller: starts the plug-ins, waits until start-up and the app-open step
// after it are done, then opens the gameplay scene, once.

#include "platform/engine/MonoBehaviour.h"

namespace QuorvelMediation {

class SplashScreenScript : public Engine::MonoBehaviour {
public:
    // Offered for the splash screen's privacy control; nothing else reads it.
    static bool PrivacyDisplayed();
    static void SetPrivacyDisplayed(bool value);

    void OnClickPrivacyLinkOpenBtn();

    void Inspect(Engine::Inspector& in) override;

protected:
    void Start() override;

private:
    Engine::Routine Splash();
};

}  // namespace QuorvelMediation
