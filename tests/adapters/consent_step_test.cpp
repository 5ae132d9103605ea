// The consent step against the simulated kit, frame by frame: the plug-in status it reports, the
// time-out before a form is on screen and none after, and the decision handed to AnalyticsManager.

#include <gtest/gtest.h>

#include "adapters/AnalyticsManager.h"
#include "adapters/GDPRConsentHandler.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/SDKManager.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Services.h"
#include "platform/sdk/Outbox.h"
#include "platform/sim/ConsentKitSim.h"
#include "platform/sim/SimSettings.h"
#include "support/RuntimeFixture.h"

namespace {

using namespace QuorvelMediation;
using Engine::Services;

// Puts the handler on one object with the managers it reports to, and lets each test set the
// simulated region, network and timing before it starts the step itself.
class ConsentStepTest : public EngineTest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Services services = Services::Current();
        services.consentKit = &kit;
        services.androidDefaultPrefs = &sharedPrefs;
        services.prefs = &prefs;
        services.simSettings = &settings;
        scope_.emplace(services);
        // The references between the components are assigned by hand here; the tests then read the
        // results from `plugins` and `analytics`.
        build = [this] {
            Engine::GameObject* root = runtime->CreateObject("SDKManager");
            sdk = root->AddComponent<SDKManager>();
            plugins = root->AddComponent<PluginsInitializerScript>();
            sdk->pluginsInitializerScript = plugins;
            handler = root->AddComponent<GDPRConsentHandler>();
            sdk->gDPRConsentHandler = handler;
            analytics = root->AddComponent<AnalyticsManager>();
        };
        Launch();
    }
    // The runtime is destroyed while the kit, preferences and settings it was using are still in
    // scope.
    void TearDown() override {
        runtime.reset();
        scope_.reset();
    }

    InitializationProcess Status() const { return plugins->GDPRInitialization; }

    Sim::ConsentKitSim kit;
    Engine::MemoryPrefsStore sharedPrefs, prefs;
    Sim::SimSettings settings;
    SDKManager* sdk = nullptr;
    PluginsInitializerScript* plugins = nullptr;
    GDPRConsentHandler* handler = nullptr;
    AnalyticsManager* analytics = nullptr;

private:
    std::optional<Engine::ScopedServices> scope_;
};

// The first two seconds bring the form up; the next two cover the answer delay of 2 s. The answer
// gives purposes 1, 2, 7, 9 and 10 but not 3 and 4, which allows ads without personalisation,
// hence '0'.
TEST_F(ConsentStepTest, InTheEeaTheAnswerOfTheFormDecides) {
    settings.consentRegion = "eea";
    settings.consentAnswer = "11000010110";
    settings.consentAnswerAfter = 2.f;
    handler->StartGDPRConsentInitialization();
    EXPECT_EQ(Status(), InitializationProcess::InProgress);
    RunFor(2.f);
    EXPECT_TRUE(handler->DialogueWasLoadedAndShown);
    EXPECT_TRUE(kit.FormShowing());
    EXPECT_EQ(Status(), InitializationProcess::InProgress);
    RunFor(2.f);
    EXPECT_EQ(Status(), InitializationProcess::Successfull);
    EXPECT_EQ(analytics->ISGDPRAPPLIES, 1);
    EXPECT_EQ(analytics->ISPERSONALIZEDADS, '0');
    // Reads exactly 11 characters, one for each purpose in the answer, so the check does not rely
    // on a terminator.
    EXPECT_EQ(std::string(handler->purposeConsentsDefault.data(), 11), "11000010110");
    // The form was loaded again after its answer and, consent no longer required, not shown again.
    RunFor(2.f);
    EXPECT_EQ(kit.formsShown(), 1);
    EXPECT_EQ(Status(), InitializationProcess::Successfull);
}

// The region is left at its default. No form is shown, so no decision reaches the manager and its
// field keeps '\0'.
TEST_F(ConsentStepTest, OutsideTheEeaNoFormMeansFailed) {
    handler->StartGDPRConsentInitialization();
    RunFor(2.f);
    EXPECT_EQ(Status(), InitializationProcess::Failed);
    EXPECT_EQ(kit.formsShown(), 0);
    EXPECT_EQ(analytics->ISPERSONALIZEDADS, '\0');
}

// The two checks, at 9.9 s and 10.1 s, bracket the limit: still in progress just before it, failed
// just after.
TEST_F(ConsentStepTest, AnUpdateThatNeverAnswersTimesOutAfterTenSeconds) {
    settings.consentRegion = "eea";
    settings.start["consent"] = Sim::StartOutcome::Silent;
    handler->StartGDPRConsentInitialization();
    RunFor(9.9f);
    EXPECT_EQ(Status(), InitializationProcess::InProgress);
    EXPECT_FALSE(handler->IsTimedOut);
    RunFor(0.2f);
    EXPECT_EQ(Status(), InitializationProcess::Failed);
    EXPECT_TRUE(handler->IsTimedOut);
}

TEST_F(ConsentStepTest, ALateAnswerAfterTheTimeOutChangesNothing) {
    settings.consentRegion = "eea";
    // The kit answers at 15 s, after the time-out at 10 s but well within the 20.1 s this test
    // runs.
    kit.updateSeconds = 15.0;
    handler->StartGDPRConsentInitialization();
    RunFor(10.1f);
    EXPECT_EQ(Status(), InitializationProcess::Failed);
    RunFor(10.f);
    EXPECT_EQ(kit.Status(), Sdk::ConsentStatusKind::Required);  // the kit did answer
    EXPECT_EQ(Status(), InitializationProcess::Failed);
    // The late answer must not go on to load a form, or one could appear after the step has
    // already been reported as failed.
    EXPECT_FALSE(handler->_consentForm);
    EXPECT_EQ(kit.formsShown(), 0);
}

// At 30 s the limit is long past, yet the step is still in progress because the form is waiting
// for the player. The answer comes 60 s after the form appears, so running to 62 s leaves about 2
// s for it to load.
TEST_F(ConsentStepTest, OnceTheFormIsUpTheTimeOutNoLongerApplies) {
    settings.consentRegion = "eea";
    settings.consentAnswerAfter = 60.f;
    handler->StartGDPRConsentInitialization();
    RunFor(30.f);
    EXPECT_TRUE(kit.FormShowing());
    EXPECT_FALSE(handler->IsTimedOut);
    EXPECT_EQ(Status(), InitializationProcess::InProgress);
    RunFor(32.f);
    EXPECT_EQ(Status(), InitializationProcess::Successfull);
    EXPECT_EQ(analytics->ISPERSONALIZEDADS, '1');
}

// Failure is reported within the call itself, before a frame has run. The 12 s that follow outlast
// the time-out, and a kit status still Unknown shows that it was never asked.
TEST_F(ConsentStepTest, WithoutAConnectionItFailsAtOnceWithoutAskingTheKit) {
    settings.network = false;
    settings.consentRegion = "eea";
    handler->StartGDPRConsentInitialization();
    EXPECT_EQ(Status(), InitializationProcess::Failed);
    RunFor(12.f);
    EXPECT_EQ(kit.Status(), Sdk::ConsentStatusKind::Unknown);
    EXPECT_EQ(Status(), InitializationProcess::Failed);
}

}  // namespace
