#include "platform/host/HeadlessApp.h"

#include "platform/engine/AppStatics.h"
#include "platform/engine/SqlitePrefsStore.h"

namespace Engine::Host {

std::unique_ptr<PrefsStore> OpenPrefs(const DataFolder& folder) { return SqlitePrefsStore::Open(folder.Prefs()); }

HeadlessApp::HeadlessApp(const SceneRegistry& scenes, Options options)
    : scenes_(scenes), options_(std::move(options)), outbox_(options_.data.root) {}

HeadlessApp::~HeadlessApp() {
    runtime_.reset();
    services_.reset();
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
}

void HeadlessApp::Quit() {
    if (runtime_) runtime_->Quit();
}

}  // namespace Engine::Host
