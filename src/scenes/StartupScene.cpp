// The start-up scene (index 0): the layer's objects, which live for the whole run of the app, and the
// splash screen with its loading screen, which the gameplay scene replaces once start-up is done.
// Every value set here is an editor value of the scene.

#include <exception>

#include "adapters/AdMobAds.h"
#include "adapters/AdmobEventListener.h"
#include "adapters/AnalyticsManager.h"
#include "adapters/AttributionComponent.h"
#include "adapters/FirebaseManager.h"
#include "adapters/GDPRConsentHandler.h"
#include "adapters/MaxAds.h"
#include "mediation/AdsManager.h"
#include "mediation/AdsOrderScriptable.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/GameLinks.h"
#include "mediation/InternetChecker.h"
#include "mediation/LoadingScript.h"
#include "mediation/NoActivityAdScript.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/Print.h"
#include "mediation/SDKManager.h"
#include "mediation/SplashScreenScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ScriptableObject.h"
#include "platform/engine/Services.h"
#include "platform/engine/ui/UiFactory.h"
#include "platform/sdk/ProductAnalytics.h"
#include "scenes/GameScenes.h"

namespace Tesslin::Scenes {

using namespace Engine;
using namespace QuorvelMediation;

namespace {

// The layer as start-up leaves it, whichever way it was made.
struct Layer {
    SDKManager* sdk = nullptr;
    PluginsInitializerScript* plugins = nullptr;
};

Layer BuildLayer() {
    // The connectivity watcher starts before anything can complete start-up (its start holds the
    // watch back, completion lets it run), also when a launch straight into a later scene
    // completes it in the very first frame.
    GameObject* watchers = GameObject::Create("InternetChecker");
    auto* checker = watchers->AddComponent<InternetChecker>();
    checker->TimeCheckAterTime = 5.f;
    watchers->AddComponent<NoActivityAdScript>();
    Runtime::Current().DontDestroyOnLoad(watchers);

    GameObject* root = GameObject::Create("SDKManager");
    auto* sdk = root->AddComponent<SDKManager>();
    sdk->AdRequestTimeOutValue = 8;
    sdk->DeviceCheck = true;
    sdk->InternetDialogue = true;
    sdk->InTestingMode = false;

    auto* plugins = root->AddComponent<PluginsInitializerScript>();
    plugins->PluginOrder = {PluginsInUse::GDPR, PluginsInUse::Firebase, PluginsInUse::Admob,
                            PluginsInUse::Max,  PluginsInUse::GA,       PluginsInUse::Adjust};
    sdk->pluginsInitializerScript = plugins;

    auto* gate = root->AddComponent<AdsManager>();
    sdk->adsManager = gate;
    // The two ad networks' adapters. The mediation network's key and unit ids are its settings
    // (MaxAdsSettings); the direct network's unit ids are this scene's. None of them is logged.
    gate->maxAds = root->AddComponent<MaxAds>();
    auto* admob = root->AddComponent<AdMobAds>();
    auto* admobEvents = root->AddComponent<AdmobEventListener>();
    admob->admobEventListener = admobEvents;
    admobEvents->adMob = admob;
    admob->AdmobAppId = "ca-app-pub-4182736590215547~6203918475";
    admob->AdmobAppOpenId = "ca-app-pub-4182736590215547/1837260495";
    admob->AdmobBannerId = "ca-app-pub-4182736590215547/7719042386";
    admob->AdmobSquareBannerId = "ca-app-pub-4182736590215547/3065918247";
    admob->AdmobInterstitialId = "ca-app-pub-4182736590215547/9450273816";
    admob->AdmobRewardedId = "ca-app-pub-4182736590215547/5286140739";
    admob->AdmobNativeAdsId = "ca-app-pub-4182736590215547/2613985074";
    gate->AdmobManager = admob;

    auto* order = ScriptableObject::CreateInstance<AdsOrderScriptable>();
    order->AdsCallingOrder = {"AdmobBanner",      "MaxBanner",      "AdmobSqaureBanner",  "MaxSqaureBanner",
                              "AdmobIntersitial", "MaxIntersitial", "AdmobRewardedVideo", "MaxRewardedVideo"};
    sdk->adsOrderScriptable = order;

    auto* firebase = root->AddComponent<FirebaseManager>();
    firebase->ReviewBool = false;
    firebase->ShowVerbose = true;
    firebase->PingThreshold = 120;
    sdk->firebaseManager = firebase;

    sdk->gDPRConsentHandler = root->AddComponent<GDPRConsentHandler>();

    auto* adjust = root->AddComponent<AttributionComponent>();
    // The attribution SDK's app token: a setting of this scene, never logged.
    adjust->appToken = "t4q8m2x7k9wz";
    adjust->logLevel = Sdk::AttributionLogLevel::Info;
    sdk->adjust = adjust;

    root->AddComponent<AnalyticsManager>();

    GameObject* adsObject = GameObject::Create("CustomAdsScript");
    auto* ads = adsObject->AddComponent<CustomAdsScript>();
    ads->RemoveAdsPlayerPrefID = "RemoveAds";

    GameObject* linksObject = GameObject::Create("GameLinks");
    auto* links = linksObject->AddComponent<GameLinks>();
    links->RateUs = "https://play.google.com/store/apps/details?id=com.quorvel.tesslin";
    links->MoreGames = "https://play.google.com/store/apps/dev?id=5700313618786177705";
    links->PrivacyPolicy = "https://quorvel.example/privacy-policy";
    Runtime::Current().DontDestroyOnLoad(linksObject);

    return {sdk, plugins};
}

// The splash screen and its loading screen: a full-screen picture, the progress bar and its text.
void BuildSplash(SDKManager* sdk) {
    Canvas* canvas = Ui::MakeOverlayCanvas("SplashCanvas", 10);
    Vector2 screen = canvas->referenceResolution;
    Ui::MakeImage("Splash", canvas->transform(), {0.f, 0.f}, screen, "splash", false);
    auto* splash = canvas->gameObject()->AddComponent<SplashScreenScript>();
    Ui::MakeButton("PrivacyPolicy", canvas->transform(), {0.f, -screen.y * 0.42f}, {360.f, 80.f}, splash,
                   "OnClickPrivacyLinkOpenBtn");

    GameObject* loadingObject = GameObject::Create("Loading", canvas->transform());
    loadingObject->AddComponent<RectTransform>();
    auto* loading = loadingObject->AddComponent<LoadingScript>();
    loading->IsUsingLoading = true;
    Ui::MakeImage("LoadingBarBack", loadingObject->transform(), {0.f, -screen.y * 0.3f}, {720.f, 40.f},
                  "loading_bar_back", false);
    Image* fill = Ui::MakeImage("LoadingBarFill", loadingObject->transform(), {0.f, -screen.y * 0.3f}, {720.f, 40.f},
                                "loading_bar_fill", false);
    fill->type = ImageType::Filled;
    loading->LoadingFillImage = fill;
    loading->LoadingText =
        Ui::MakeText("LoadingText", loadingObject->transform(), {0.f, -screen.y * 0.36f}, {900.f, 60.f}, "", 36);
    sdk->loadingScript = loading;
}

// What a completed start-up has done, for a launch straight into a later scene: every plug-in
// reported Successfull, the connectivity watcher may run, the app-open step is over and the first
// interstitial timer is set. The two ad networks are the exception: their SDKs are really started
// here, and the first ad loads wait for them as after a real start-up (a load asked of an SDK that
// has not answered its start goes nowhere). It runs as the first frame starts, after the layer's
// own starts.
class InstantStartUp : public MonoBehaviour {
public:
    Ref<SDKManager> sdk;
    Ref<PluginsInitializerScript> plugins;

    void Inspect(Inspector&) override {}

protected:
    void Start() override {
        // The plug-ins whose start is over at once start for real, so their services take events.
        if (::Sdk::ProductAnalytics* product = Services::Current().productAnalytics) {
            product->Initialize();
            product->SubscribeMediationImpressions();
        }
        if (AttributionComponent* adjust = sdk->adjust.Get()) adjust->StartSdk();
        for (InitializationProcess* status :
             {&plugins->GDPRInitialization, &plugins->FirebaseInitialized, &plugins->GameAnalyticsInitialization,
              &plugins->AdjustInitialization, &plugins->CurrentProcess, &plugins->AllSDKInitialized})
            *status = InitializationProcess::Successfull;
        StartAdNetwork(plugins->AdmobIsInitialized, &PluginsInitializerScript::InitialzeAdmob);
        StartAdNetwork(plugins->MaxMediationIsInitialized, &PluginsInitializerScript::InitialzeMaxMediation);
        sdk->StartCheckingInternetConnection = true;
        SDKManager::AppOpenShownOnMainMenu = true;
        if (CustomAdsScript* ads = CustomAdsScript::Instance.Get()) ads->ResetTimerOnStartAdTime();
        // The loader runs on the layer's object, which outlives this one.
        sdk->StartCoroutine(sdk->StartLoadingAds());
        Runtime::Current().Destroy(gameObject());
    }

private:
    // As the start-up sequence starts a network: in progress until its adapter reports, and a start
    // that throws is the network failing.
    void StartAdNetwork(InitializationProcess& status, void (PluginsInitializerScript::*start)()) {
        status = InitializationProcess::InProgress;
        try {
            (plugins.Get()->*start)();
        } catch (const std::exception& e) {
            status = InitializationProcess::Failed;
            Print::Message({Print::ErrorTag, "InstantStartUp", e.what()});
        }
    }
};

}  // namespace

void BuildStartupScene() { BuildSplash(BuildLayer().sdk); }

void BuildMediationLayer() { BuildLayer(); }

void BuildLayerObjects() {
    Layer layer = BuildLayer();
    GameObject* instant = GameObject::Create("InstantStartUp");
    auto* startUp = instant->AddComponent<InstantStartUp>();
    startUp->sdk = layer.sdk;
    startUp->plugins = layer.plugins;
    Runtime::Current().DontDestroyOnLoad(instant);
}

}  // namespace Tesslin::Scenes
