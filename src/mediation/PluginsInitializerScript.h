#pragma once
// Starts the service plug-ins one after another in the configured order, waits for each to report
// success or failure through its status field, then declares start-up complete and sets off what
// follows it (the connectivity watcher, the start-up app-open step, the consent hand-off, the first
// interstitial timer).

#include <string>
#include <vector>

#include "mediation/InitializationProcess.h"
#include "platform/engine/MonoBehaviour.h"

namespace QuorvelMediation {

class PluginsInitializerScript : public Engine::MonoBehaviour {
public:
    std::vector<PluginsInUse> PluginOrder;  // editor

    // Overall state: None until the sequence begins, InProgress while it runs, Successfull once every
    // plug-in has finished (never Failed).
    InitializationProcess AllSDKInitialized = InitializationProcess::None;
    // Per plug-in; the adapters write theirs through SDKManager::Instance->pluginsInitializerScript.
    InitializationProcess GDPRInitialization = InitializationProcess::None;
    InitializationProcess FirebaseInitialized = InitializationProcess::None;
    InitializationProcess AdmobIsInitialized = InitializationProcess::None;
    InitializationProcess MaxMediationIsInitialized = InitializationProcess::None;
    InitializationProcess GameAnalyticsInitialization = InitializationProcess::None;
    InitializationProcess AdjustInitialization = InitializationProcess::None;
    InitializationProcess CurrentProcess = InitializationProcess::None;
    float TimeTaken = 0.f;  // game time since the component started, until start-up is complete
    float LastTime = 0.f;   // TimeTaken when the previous plug-in finished

    // The three routines (they run on the SDKManager's object).
    Engine::Routine StartInitializingPlugins();
    Engine::Routine InitialzeThisPlugin(PluginsInUse value);
    Engine::Routine CheckSDKStatusToProceed();

    // The six start operations.
    void InitialzeMaxMediation();
    void InitialzeAdmob();
    void InitialzeGameAnalytics();
    void InitialzeAdjust();
    void InitialzeFirebase();
    void InitializeGDPR();

    // The plug-ins PluginOrder does not list, by name; empty when it lists all six.
    std::string MissingFromOrder() const;

    // The status field of a plug-in; nullptr for a value outside the six.
    InitializationProcess* StatusOf(PluginsInUse plugin);

    void Inspect(Engine::Inspector& in) override;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace QuorvelMediation
