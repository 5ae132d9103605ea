#pragma once
// One launch of the app without a window: the persistent stores of the data folder, the outbox,
// the simulated haptics and a runtime on a simulated clock, with the services table that lists
// them installed for as long as the launch lasts. Destroying it is the app dying at once (nothing
// more is written); Quit() is the normal end with its notices.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Services.h"
#include "platform/sdk/Outbox.h"
#include "platform/sim/AdViewerSim.h"
#include "platform/sim/AppAnalyticsSim.h"
#include "platform/sim/AttributionSim.h"
#include "platform/sim/ConsentKitSim.h"
#include "platform/sim/DirectAdsSim.h"
#include "platform/sim/HeadlessHaptics.h"
#include "platform/sim/MediationAdsSim.h"
#include "platform/sim/MediationConsentSim.h"
#include "platform/sim/ProductAnalyticsSim.h"
#include "platform/sim/RemoteConfigSimulator.h"
#include "platform/sim/SimSettings.h"
#include "platform/sim/SimulatedAndroid.h"

namespace Engine::Host {

struct DataFolder {
    std::filesystem::path root;

    std::filesystem::path Prefs() const { return root / "prefs.db"; }
    std::filesystem::path SharedPrefs() const { return root / "shared_prefs.db"; }
    std::filesystem::path Log() const { return root / "tesslin.log"; }
};

// Opens the game's preferences in the data folder (reports and sets aside a damaged file).
std::unique_ptr<PrefsStore> OpenPrefs(const DataFolder& folder);

class HeadlessApp {
public:
    struct Options {
        DataFolder data;
        uint64_t seed = 1;
        // What the launch does not provide itself (the log, the remote-configuration server, the
        // simulator settings, the host's static fields); the launch adds its stores, outbox,
        // haptics and device to it. Without simulator settings the launch uses its own defaults.
        Services services;
        // Runs whenever objects have been assembled (a scene, a template copy) before they wake:
        // editor overrides.
        std::function<void(Runtime&)> onAssembled;
        // Runs once the launch's runtime exists, before anything is built in it (a window attaches
        // its renderer and screen size here).
        std::function<void(Runtime&)> onRuntimeCreated;
    };

    HeadlessApp(const SceneRegistry& scenes, Options options);
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    // Every in-memory value starts afresh and the launch's services are installed; the scene loads
    // in the first frame, which runs here.
    void Launch(int sceneIndex, float frameTime);
    // One frame of the game. An ad that comes up in it takes the focus from the app (the pause
    // notifications run) and no frame may run until it has gone.
    void Frame(float frameTime);
    void Quit();

    // Whether a full-screen ad covers the game now: then the host runs no frames but lets time pass
    // under it (PassTimeUnderAd).
    bool AdCovers() const { return adViewer_ && adViewer_->Covers(); }
    // `seconds` of real time under the covering ad: the SDKs' own threads go on (the ad's clock, its
    // end), the game and its main-thread queue wait. Once the ad has gone the focus comes back; the
    // first frame after it is one long frame, capped as any long frame is.
    void PassTimeUnderAd(double seconds);
    // The app went to the background while an ad covered it: the ad is gone without its close
    // event, and the app stays without focus until it is resumed.
    void DismissAdByBackground();
    // Takes the focus from the app when a full-screen ad has come up, and gives it back once it has
    // gone; frames and PassTimeUnderAd do it themselves, a caller that just put an ad up may too.
    void FollowCover();

    Runtime& runtime() { return *runtime_; }
    PrefsStore& prefs() { return *prefs_; }
    Outbox& outbox() { return outbox_; }
    HeadlessHaptics& haptics() { return haptics_; }
    Sim::SimulatedAndroid& android() { return *android_; }
    // The analytics and consent SDKs of this launch.
    Sim::ConsentKitSim& consentKit() { return *consentKit_; }
    Sim::MediationConsentSim& mediationConsent() { return *mediationConsent_; }
    // The two ad networks' SDKs of this launch and the phone's screen they show their ads on.
    Sim::DirectAdsSim& directAds() { return *directAds_; }
    Sim::MediationAdsSim& mediationAds() { return *mediationAds_; }
    Sim::AdViewerSim& adViewer() { return *adViewer_; }

private:
    const SceneRegistry& scenes_;
    Options options_;
    std::unique_ptr<PrefsStore> prefs_, sharedPrefs_;
    Outbox outbox_;
    HeadlessHaptics haptics_;
    Sim::SimSettings defaultSimSettings_;
    std::unique_ptr<Sim::SimulatedAndroid> android_ = std::make_unique<Sim::SimulatedAndroid>();
    std::unique_ptr<Sim::ProductAnalyticsSim> productAnalytics_;
    std::unique_ptr<Sim::AppAnalyticsSim> appAnalytics_;
    std::unique_ptr<Sim::AttributionSim> attribution_;
    std::unique_ptr<Sim::ConsentKitSim> consentKit_ = std::make_unique<Sim::ConsentKitSim>();
    std::unique_ptr<Sim::MediationConsentSim> mediationConsent_ = std::make_unique<Sim::MediationConsentSim>();
    std::unique_ptr<Sim::RemoteConfigSimulator> remoteConfigSdk_;
    // The viewer outlives the networks that put their views on it.
    std::unique_ptr<Sim::AdViewerSim> adViewer_ = std::make_unique<Sim::AdViewerSim>();
    std::unique_ptr<Sim::DirectAdsSim> directAds_;
    std::unique_ptr<Sim::MediationAdsSim> mediationAds_;
    std::optional<ScopedServices> services_;  // taken down after the runtime
    std::unique_ptr<Runtime> runtime_;
    bool adTookFocus_ = false;
    double timeUnderAd_ = 0;  // real time under the ad, given to the first frame after it
};

}  // namespace Engine::Host
