/*
 * Checks a one-shot timer that lives on a game object named by the caller: it calls back once when
 * its game time is up, removes its object, and survives a scene load.
 */
#include <gtest/gtest.h>

#include "mediation/RequestTimeOut.h"
#include "support/RuntimeFixture.h"

namespace {

using QuorvelMediation::RequestTimeOut;

class RequestTimeOutTest : public EngineTest::RuntimeTest {};

TEST_F(RequestTimeOutTest, FiresOnceWhenItsGameTimeHasRunOutThenGoes) {
    Launch();
    int fired = 0;
    RequestTimeOut::StartNew("GDPRConsentDialogue", 2, [&] { ++fired; });
    RunFor(1.9f);
    EXPECT_EQ(fired, 0);
    ASSERT_NE(runtime->FindObject("GDPRConsentDialogue"), nullptr);
    RunFor(0.2f);
    EXPECT_EQ(fired, 1);
    Frames(2);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(runtime->FindObject("GDPRConsentDialogue"), nullptr);
}

TEST_F(RequestTimeOutTest, CountsGameTimeSoAStoppedClockHoldsIt) {
    Launch();
    int fired = 0;
    RequestTimeOut::StartNew("Stopped", 1, [&] { ++fired; });
    runtime->clock.timeScale = 0.f;
    Frames(120);
    EXPECT_EQ(fired, 0);
    runtime->clock.timeScale = 1.f;
    // At 60 frames a second this is just over the 1 s asked for, so the 120 frames on the stopped
    // clock must have counted for nothing.
    Frames(61);
    EXPECT_EQ(fired, 1);
}

TEST_F(RequestTimeOutTest, OutlivesASceneLoad) {
    Launch();
    int fired = 0;
    RequestTimeOut::StartNew("Across", 1, [&] { ++fired; });
    Frames(1);
    runtime->LoadScene(1);
    RunFor(1.2f);
    EXPECT_EQ(fired, 1);
}

}  // namespace
