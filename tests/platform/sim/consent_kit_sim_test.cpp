/*
 * Drives a simulated consent kit through its whole flow: an update decides whether consent is
 * needed, a form is loaded and shown, and an answer is stored in shared preferences. The tests
 * steer the kit through the fixture's settings, which it reads when asked, so a test may change
 * them after the kit is built. Nothing is answered until RunUntil lets the scheduled work run, so
 * a test first makes a request, then runs time, then checks. The results are read from the
 * callbacks, the kit's status and the stored IABTCF keys, with the TC string decoded as a
 * cross-check.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/sdk/TcString.h"
#include "platform/sim/ConsentKitSim.h"
#include "platform/sim/SimFixture.h"

namespace {

using Sdk::ConsentStatusKind;

class ConsentKitTest : public SimTest::SimFixture {
protected:
    // The base fixture is set up first and torn down last, so the kit exists only while the
    // simulation around it does. Main-thread delivery is turned on here because the tests write
    // plain locals from their callbacks.
    void SetUp() override {
        SimFixture::SetUp();
        kit = std::make_unique<Sim::ConsentKitSim>([] { return std::string("a1b2c3"); });
        kit->RaiseEventsOnMainThread(true);
    }
    void TearDown() override {
        kit.reset();
        SimFixture::TearDown();
    }

    // Runs the update to its answer; the error, if there was one.
    std::optional<Sdk::FormError> Update(Sdk::ConsentRequestParameters parameters = {}) {
        // The callback writes these locals by reference, so this helper fits only updates that
        // answer by kUpdateSeconds. Tests of a silent or throwing start call kit->Update
        // themselves.
        bool answered = false;
        std::optional<Sdk::FormError> error;
        kit->Update(parameters, [&](std::optional<Sdk::FormError> e) {
            answered = true;
            error = e;
        });
        RunUntil(Sim::ConsentKitSim::kUpdateSeconds);
        EXPECT_TRUE(answered);
        return error;
    }
    // Hands back an empty pointer when the load fails. The answer itself is not checked here, so a
    // test that expects a failure should pass `error` and require it to be set, which tells a
    // refusal from no answer at all.
    std::shared_ptr<Sdk::ConsentForm> Load(std::optional<Sdk::FormError>* error = nullptr) {
        std::shared_ptr<Sdk::ConsentForm> form;
        kit->LoadForm([&](std::shared_ptr<Sdk::ConsentForm> f, std::optional<Sdk::FormError> e) {
            form = f;
            if (error) *error = e;
        });
        RunUntil(Sim::ConsentKitSim::kLoadSeconds);
        return form;
    }

    // Without a running app the simulated clock stands at 0: whatever is scheduled is due at its
    // delay.
    std::unique_ptr<Sim::ConsentKitSim> kit;
};

TEST_F(ConsentKitTest, OutsideTheEeaNoFormIsRequiredAndGdprDoesNotApply) {
    EXPECT_FALSE(Update());
    EXPECT_EQ(kit->Status(), ConsentStatusKind::NotRequired);
    EXPECT_FALSE(kit->IsConsentFormAvailable());
    // The default of -1 tells a key that was written as 0 from one that was not written.
    EXPECT_EQ(sharedPrefs.GetInt("IABTCF_gdprApplies", -1), 0);
    std::optional<Sdk::FormError> error;
    EXPECT_FALSE(Load(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "No available form can be built.");
}

TEST_F(ConsentKitTest, InTheEeaTheFormStaysUpUntilItsAnswerThenWritesTheTcfKeys) {
    settings.consentRegion = "eea";
    settings.consentAnswer = "11110010110";
    settings.consentAnswerAfter = 30.f;
    EXPECT_FALSE(Update());
    EXPECT_EQ(kit->Status(), ConsentStatusKind::Required);
    ASSERT_TRUE(kit->IsConsentFormAvailable());
    auto form = Load();
    ASSERT_TRUE(form);

    bool dismissed = false;
    form->Show([&](std::optional<Sdk::FormError> e) {
        EXPECT_FALSE(e);
        dismissed = true;
    });
    EXPECT_TRUE(kit->FormShowing());
    // The answer is due at 30 s, so 29.9 is the last look before it and 30.0 includes it. Up to
    // then the form stays up and no purposes are stored.
    RunUntil(29.9);
    EXPECT_FALSE(dismissed);
    EXPECT_TRUE(kit->FormShowing());
    EXPECT_FALSE(sharedPrefs.HasKey("IABTCF_PurposeConsents"));
    RunUntil(30.0);
    ASSERT_TRUE(dismissed);
    EXPECT_FALSE(kit->FormShowing());
    EXPECT_EQ(kit->Status(), ConsentStatusKind::Obtained);

    EXPECT_EQ(sharedPrefs.GetInt("IABTCF_gdprApplies", -1), 1);
    EXPECT_EQ(sharedPrefs.GetString("IABTCF_PurposeConsents"), "11110010110");
    EXPECT_EQ(sharedPrefs.GetInt("IABTCF_CmpSdkID", 0), 300);
    EXPECT_EQ(sharedPrefs.GetInt("IABTCF_PolicyVersion", 0), 4);
    // One character stands for each vendor, so a length of 755 puts vendor 755 in the last place.
    // The decoded string must agree: its vendor list holds 755 and no other.
    EXPECT_EQ(sharedPrefs.GetString("IABTCF_VendorConsents").size(), 755u);
    EXPECT_EQ(sharedPrefs.GetString("IABTCF_VendorConsents").back(), '1');
    // The TC string carries the same answer in encoded form. Decoding it checks that the encoder
    // and the plain keys were fed from one answer.
    auto decoded = Sdk::DecodeTcCore(sharedPrefs.GetString("IABTCF_TCString"));
    ASSERT_TRUE(decoded.core) << decoded.error;
    EXPECT_EQ(decoded.core->PurposeConsentsText(11), "11110010110");
    EXPECT_EQ(decoded.core->cmpId, 300);
    EXPECT_EQ(decoded.core->vendorConsents.vendors, std::vector<int>{755});
    // Kept to the day: the clock starts at 2026-01-01.
    EXPECT_EQ(decoded.core->created, 17672256000);
}

// An answer given on the screen ends the form at once with that answer, through the timed answer's
// path (written and reported at the next frame point), and the simulated user's later answer is
// dropped.
TEST_F(ConsentKitTest, AnAnswerOnTheScreenEndsTheFormAtOnceWithThatAnswer) {
    struct Case {
        Sim::ConsentKitSim::ScreenAnswer answer;
        const char* purposes;
        char adNetworkVendor;
    };
    for (const Case c : {Case{Sim::ConsentKitSim::ScreenAnswer::Consent, "11111111111", '1'},
                         Case{Sim::ConsentKitSim::ScreenAnswer::DoNotConsent, "00000000000", '0'}}) {
        SCOPED_TRACE(c.purposes);
        // Both cases use the same kit and preferences. Without the reset, the second case's update
        // would find the first answer and report Obtained instead of asking again.
        kit->Reset();
        settings.consentRegion = "eea";
        settings.consentAnswer = "10101010101";  // what the simulated user would have answered
        settings.consentAnswerAfter = 30.f;
        Update();
        auto form = Load();
        ASSERT_TRUE(form);
        EXPECT_FALSE(kit->AnswerNow(c.answer)) << "no form on screen yet";
        // A counter rather than a flag, so that a second report of the same form would show.
        int dismissed = 0;
        form->Show([&](std::optional<Sdk::FormError> e) {
            EXPECT_FALSE(e);
            ++dismissed;
        });
        ASSERT_TRUE(kit->FormShowing());
        EXPECT_TRUE(kit->AnswerNow(c.answer));
        EXPECT_FALSE(kit->FormShowing());
        EXPECT_FALSE(kit->AnswerNow(c.answer)) << "answered once only";
        EXPECT_EQ(dismissed, 0) << "reported at the frame point, as the timed answer is";
        // Time 0 is enough: the screen answer is already due and only waits for the next run of
        // scheduled work.
        RunUntil(0.0);
        EXPECT_EQ(dismissed, 1);
        EXPECT_EQ(kit->Status(), ConsentStatusKind::Obtained);
        EXPECT_EQ(sharedPrefs.GetString("IABTCF_PurposeConsents"), c.purposes);
        EXPECT_EQ(sharedPrefs.GetString("IABTCF_VendorConsents").back(), c.adNetworkVendor);
        auto decoded = Sdk::DecodeTcCore(sharedPrefs.GetString("IABTCF_TCString"));
        ASSERT_TRUE(decoded.core) << decoded.error;
        EXPECT_EQ(decoded.core->PurposeConsentsText(11), c.purposes);
        // The simulated user's answer never comes.
        RunUntil(60.0);
        // 60 s is well past the simulated user's 30 s. Its answer, 10101010101, differs from both
        // screen answers, so it would show in the stored purposes if it got through.
        EXPECT_EQ(dismissed, 1);
        EXPECT_EQ(sharedPrefs.GetString("IABTCF_PurposeConsents"), c.purposes);
    }
}

// The reverse order of the test above: the timed answer comes first at 2 s, and the late screen
// answer must be refused without a second report or a change to the stored purposes.
TEST_F(ConsentKitTest, AfterTheTimedAnswerTheScreenHasNothingToAnswer) {
    settings.consentRegion = "eea";
    settings.consentAnswerAfter = 2.f;
    Update();
    auto form = Load();
    ASSERT_TRUE(form);
    int dismissed = 0;
    form->Show([&](std::optional<Sdk::FormError>) { ++dismissed; });
    RunUntil(2.0);
    ASSERT_EQ(dismissed, 1);
    EXPECT_FALSE(kit->AnswerNow(Sim::ConsentKitSim::ScreenAnswer::DoNotConsent));
    RunUntil(3.0);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(sharedPrefs.GetString("IABTCF_PurposeConsents"), settings.consentAnswer);
}

// A form shown again right after a screen answer (before that answer was reported) stays on the
// screen until its own answer.
TEST_F(ConsentKitTest, AFormShownAfterAScreenAnswerStaysUp) {
    settings.consentRegion = "eea";
    settings.consentAnswerAfter = 30.f;
    Update();
    auto first = Load();
    // Both forms are loaded before either is shown, so the second can go up while the first one's
    // answer is still waiting to be reported.
    auto second = Load();
    ASSERT_TRUE(first && second);
    first->Show([](std::optional<Sdk::FormError>) {});
    ASSERT_TRUE(kit->AnswerNow(Sim::ConsentKitSim::ScreenAnswer::Consent));
    bool secondDismissed = false;
    second->Show([&](std::optional<Sdk::FormError>) { secondDismissed = true; });
    // This runs the first form's pending report. It must not take down the second form, whose own
    // timed answer is not due until 30 s.
    RunUntil(1.0);
    EXPECT_TRUE(kit->FormShowing());
    EXPECT_FALSE(secondDismissed);
    ASSERT_TRUE(kit->AnswerNow(Sim::ConsentKitSim::ScreenAnswer::DoNotConsent));
    RunUntil(1.0);
    EXPECT_TRUE(secondDismissed);
    EXPECT_FALSE(kit->FormShowing());
    EXPECT_EQ(sharedPrefs.GetString("IABTCF_PurposeConsents"), "00000000000");
}

TEST_F(ConsentKitTest, TheNextLaunchFindsTheAnswerItKept) {
    settings.consentRegion = "eea";
    Update();
    auto form = Load();
    ASSERT_TRUE(form);
    form->Show([](std::optional<Sdk::FormError>) {});
    RunUntil(settings.consentAnswerAfter);

    // A second kit stands for the next process. It is given nothing from the first, so it can
    // report Obtained only from what was stored outside the kit object.
    Sim::ConsentKitSim relaunched;
    relaunched.RaiseEventsOnMainThread(true);
    relaunched.Update({}, [](std::optional<Sdk::FormError>) {});
    RunUntil(Sim::ConsentKitSim::kUpdateSeconds);
    EXPECT_EQ(relaunched.Status(), ConsentStatusKind::Obtained);

    relaunched.Reset();
    relaunched.Update({}, [](std::optional<Sdk::FormError>) {});
    RunUntil(Sim::ConsentKitSim::kUpdateSeconds);
    EXPECT_EQ(relaunched.Status(), ConsentStatusKind::Required);
    EXPECT_EQ(sharedPrefs.GetString("IABTCF_TCString", "kept"), "");
}

TEST_F(ConsentKitTest, AFormThatFailsToLoadSaysWhy) {
    settings.consentRegion = "eea";
    // The update still succeeds and only the load fails. The message differs from the one given
    // when no form is required, so a caller can tell the two apart.
    settings.consentFormFails = true;
    Update();
    std::optional<Sdk::FormError> error;
    EXPECT_FALSE(Load(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Publisher misconfiguration: the consent form failed to load.");
}

TEST_F(ConsentKitTest, StartOutcomesOfTheUpdate) {
    // The outcome is read at each update, so one kit can go through all three. Fail answers with
    // an error, Throw leaves the Update call itself and needs no time to run, and Silent gives no
    // answer even after an hour.
    settings.start["consent"] = Sim::StartOutcome::Fail;
    auto error = Update();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCode, 2);

    settings.start["consent"] = Sim::StartOutcome::Throw;
    EXPECT_THROW(kit->Update({}, [](std::optional<Sdk::FormError>) {}), std::runtime_error);

    settings.start["consent"] = Sim::StartOutcome::Silent;
    bool answered = false;
    kit->Update({}, [&](std::optional<Sdk::FormError>) { answered = true; });
    RunUntil(3600);
    EXPECT_FALSE(answered);
}

TEST_F(ConsentKitTest, WithoutANetworkTheUpdateFails) {
    settings.network = false;
    auto error = Update();
    ASSERT_TRUE(error);
    // The status stays Unknown, not NotRequired: a failed update must not pass for a decision that
    // no consent is needed.
    EXPECT_EQ(kit->Status(), ConsentStatusKind::Unknown);
}

TEST_F(ConsentKitTest, TheDebugGeographyAppliesToListedTestDevicesOnly) {
    Sdk::ConsentRequestParameters listed;
    // The fixture's kit has the id a1b2c3 and the list says A1B2C3, so the match ignores case. The
    // region setting is left alone, so Required can come only from the debug geography, and the
    // unlisted FFFF falls back to NotRequired.
    listed.consentDebugSettings = Sdk::ConsentDebugSettings{Sdk::DebugGeography::EEA, {"A1B2C3"}};
    Update(listed);
    EXPECT_EQ(kit->Status(), ConsentStatusKind::Required);

    Sdk::ConsentRequestParameters other;
    other.consentDebugSettings = Sdk::ConsentDebugSettings{Sdk::DebugGeography::EEA, {"FFFF"}};
    Update(other);
    EXPECT_EQ(kit->Status(), ConsentStatusKind::NotRequired);
}

TEST_F(ConsentKitTest, AnswersComeFromAWorkerUnlessMainThreadDeliveryWasAsked) {
    const auto main = std::this_thread::get_id();
    std::thread::id answeredOn;
    kit->RaiseEventsOnMainThread(false);
    kit->Update({}, [&](std::optional<Sdk::FormError>) { answeredOn = std::this_thread::get_id(); });
    RunUntil(Sim::ConsentKitSim::kUpdateSeconds);
    // A default thread id belongs to no thread, so this proves that the callback ran. The next
    // check proves that it ran elsewhere.
    EXPECT_NE(answeredOn, std::thread::id());
    EXPECT_NE(answeredOn, main);

    kit->RaiseEventsOnMainThread(true);
    kit->Update({}, [&](std::optional<Sdk::FormError>) { answeredOn = std::this_thread::get_id(); });
    RunUntil(Sim::ConsentKitSim::kUpdateSeconds);
    EXPECT_EQ(answeredOn, main);
}

TEST_F(ConsentKitTest, AKitGoneWithItsLaunchAnswersNothing) {
    bool answered = false;
    kit->Update({}, [&](std::optional<Sdk::FormError>) { answered = true; });
    // The update is still pending when the kit goes. Its scheduled answer must notice that and
    // stay quiet, and not call into a destroyed kit.
    kit.reset();
    RunUntil(10);
    EXPECT_FALSE(answered);
}

}  // namespace
