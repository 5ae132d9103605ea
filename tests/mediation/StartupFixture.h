#pragma once
// The facade with the pieces of the layer it talks to (the start-up sequence, the gate with the two
// recording ad adapters, the remote-configuration component with verbose logging on) in one scene,
// on a simulated device whose settings each test may change.

#include <gtest/gtest.h>

#include "mediation/RecordingAdapters.h"
#include "support/LayerFixture.h"

namespace StartupTest {

using namespace Engine;
using namespace QuorvelMediation;

class StartupFixture : public LayerTest::LayerRuntimeFixture {
protected:
    void AddParts(GameObject* root) override {
        mediation = root->AddComponent<RecordingMediationAdapter>();
        direct = root->AddComponent<RecordingDirectAdapter>();
        gate->maxAds = mediation;
        gate->AdmobManager = direct;
        AddRemoteConfig(root);
    }

    SDKManager*& sdk = manager;
    RecordingMediationAdapter* mediation = nullptr;
    RecordingDirectAdapter* direct = nullptr;
};

}  // namespace StartupTest
