#include "platform/host/HeadlessApp.h"

#include "platform/engine/AppStatics.h"
#include "platform/engine/SqlitePrefsStore.h"
#include "platform/sim/SdkThreads.h"

namespace Engine::Host {

std::unique_ptr<PrefsStore> OpenPrefs(const DataFolder& folder) { return SqlitePrefsStore::Open(folder.Prefs()); }

HeadlessApp::HeadlessApp(const SceneRegistry& scenes, Options options)
    : scenes_(scenes), options_(std::move(options)), outbox_(options_.data.root) {}

HeadlessApp::~HeadlessApp() {
    runtime_.reset();
    services_.reset();
    directAds_.reset();
    mediationAds_.reset();
}

void HeadlessApp::Launch(int sceneIndex, float frameTime) {
    AppStatics::ResetAll();
    prefs_ = OpenPrefs(options_.data);
    sharedPrefs_ = SqlitePrefsStore::Open(options_.data.SharedPrefs());
    Services services = options_.services;
    services.prefs = prefs_.get();
    services.androidDefaultPrefs = sharedPrefs_.get();
    services.outbox = &outbox_;
    services.haptics = &haptics_;
    // The device of this launch: what it showed starts afresh, as a new process's does.
    android_ = std::make_unique<Sim::SimulatedAndroid>();
    services.android = android_.get();
    if (!services.simSettings) services.simSettings = &defaultSimSettings_;
    // The analytics and consent SDKs start afresh too; what they keep lives in the data folder.
    productAnalytics_ = std::make_unique<Sim::ProductAnalyticsSim>();
    appAnalytics_ = std::make_unique<Sim::AppAnalyticsSim>();
    attribution_ = std::make_unique<Sim::AttributionSim>();
    Sim::SimulatedAndroid* device = android_.get();
    consentKit_ = std::make_unique<Sim::ConsentKitSim>([device] { return device->DeviceUniqueIdentifier(); });
    mediationConsent_ = std::make_unique<Sim::MediationConsentSim>();
    services.productAnalytics = productAnalytics_.get();
    services.appAnalytics = appAnalytics_.get();
    services.attribution = attribution_.get();
    services.consentKit = consentKit_.get();
    services.mediationConsent = mediationConsent_.get();
    // The ad networks, drawing their made-up responses from the launch's seed; the mediation
    // network's impressions reach product analytics once that SDK has subscribed to them.
    directAds_.reset();
    mediationAds_.reset();
    adViewer_ = std::make_unique<Sim::AdViewerSim>();
    directAds_ = std::make_unique<Sim::DirectAdsSim>(*adViewer_, options_.seed);
    Sim::ProductAnalyticsSim* productAnalytics = productAnalytics_.get();
    mediationAds_ = std::make_unique<Sim::MediationAdsSim>(*adViewer_, options_.seed,
                                                           [productAnalytics](const Sdk::MediationAdInfo& ad) {
                                                               if (productAnalytics->subscribed())
                                                                   productAnalytics->OnMediationImpression(ad);
                                                           });
    services.directAds = directAds_.get();
    services.mediationAds = mediationAds_.get();
    // The remote-configuration client of this launch, in front of the server that outlives it;
    // a launch straight into a later scene finds the server's values already active, as after a
    // start-up that fetched them.
    remoteConfigSdk_ = std::make_unique<Sim::RemoteConfigSimulator>(services.remoteConfig);
    const bool afterStartUp = scenes_.StartsAfterStartUp(sceneIndex);
    if (afterStartUp) remoteConfigSdk_->FetchAndActivateAtOnce();
    services.remoteConfigSdk = remoteConfigSdk_.get();
    services_.emplace(services);

    RuntimeSettings settings;
    settings.seed = options_.seed;
    settings.dataPath = options_.data.root.string();
    runtime_ = std::make_unique<Runtime>(scenes_, settings);
    if (options_.onRuntimeCreated) options_.onRuntimeCreated(*runtime_);
    if (options_.onAssembled) runtime_->onAssembled = [this] { options_.onAssembled(*runtime_); };
    if (afterStartUp) runtime_->BuildDirectLaunchPrelude();
    runtime_->LoadScene(sceneIndex);
    runtime_->Frame(frameTime);
    adTookFocus_ = false;
    timeUnderAd_ = 0;
    FollowCover();
}

void HeadlessApp::FollowCover() {
    if (!runtime_) return;
    if (AdCovers() && !adTookFocus_) {
        adTookFocus_ = true;
        runtime_->SetFocus(false);
    } else if (adTookFocus_ && !AdCovers()) {
        // The ad has gone (its time up, or closed by the user): the app is in front again.
        adTookFocus_ = false;
        runtime_->SetFocus(true);
    }
}

void HeadlessApp::Frame(float frameTime) {
    FollowCover();
    if (AdCovers()) return;
    if (timeUnderAd_ > 0) {
        // The time under the ad has passed on the real-time clock already; the frame after it spans
        // it, as on a phone, and the runtime caps it.
        double gap = timeUnderAd_;
        timeUnderAd_ = 0;
        runtime_->AdvanceRealtime(-gap);
        runtime_->Frame(static_cast<float>(gap + frameTime));
    } else {
        runtime_->Frame(frameTime);
    }
    FollowCover();
}

void HeadlessApp::PassTimeUnderAd(double seconds) {
    FollowCover();
    if (!AdCovers()) return;
    runtime_->AdvanceRealtime(seconds);
    timeUnderAd_ += seconds;
    Sim::RunDueWorkerSdkWork(runtime_->clock.realtime);
    FollowCover();
}

void HeadlessApp::DismissAdByBackground() {
    if (!adViewer_->Dismiss()) return;
    // The app is in the background now: the focus stays lost until it is resumed.
    adTookFocus_ = false;
    timeUnderAd_ = 0;
}

void HeadlessApp::Quit() {
    if (runtime_) runtime_->Quit();
}

}  // namespace Engine::Host
