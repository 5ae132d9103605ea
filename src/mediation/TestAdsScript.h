#pragma once
// The ad test panel: a scene that takes the splash screen's place when the layer is tried out on a
// device. It starts the plug-ins itself, then shows every plug-in's start status, every ad status,
// the last ping time and the interstitial timer, and offers one button per ad request. It is not
// part of the game's flow.

#include <string>

#include "platform/android/AndroidBridge.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/ui/Text.h"

namespace QuorvelMediation {

class TestAdsScript : public Engine::MonoBehaviour {
public:
    // The last ping time in milliseconds; every finished ping probe writes it.
    static inline float CheckingPing = 0.f;

    // Editor references.
    Engine::Ref<Engine::GameObject> AdsButtonObject;  // hidden until start-up completes
    Engine::Ref<Engine::GameObject> LoadingObject;    // shown while the plug-ins start
    Engine::Ref<Engine::Text> InitializationText;
    Engine::Ref<Engine::Text> AdsStatus;
    Engine::Ref<Engine::Text> PingText;
    Engine::Ref<Engine::Text> TimeText;

    // The panel's buttons.
    void ShowAppOpen();
    void ShowBanner();
    void ShowSqaureBanner();
    void ShowBothBanner();
    void HideBanner();
    void AdmobIntersitial();
    void MAXIntersitial();
    void GAValueIntersitiaModeTest();
    void GAValueIntersitialTimeTest();
    void AdmobVideo();
    void ShowRewarded();
    void MAXVideo();

    // For callbacks: a ping probe's answer, a time-out's end.
    void ShowPingText(bool value, const Android::Ping& p);
    void TimerFinished();

    // The lines the panel shows now.
    static std::string InitializationLines();
    static std::string AdsStatusLines();

    void Inspect(Engine::Inspector& in) override;

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Routine StartPlugins();
};

}  // namespace QuorvelMediation
