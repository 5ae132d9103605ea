/*
 * Checks how GlobalValues keeps its saved flags, resets its session counters and decides whether
 * ads may be shown. The flags go through an in-memory store that the fixture installs for each
 * test. The counters are static and outlive a test, so the fixture resets them both before and
 * after. Their starting values are captured before the tests run and serve as the reference for a
 * reset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "game/GlobalValues.h"
#include "platform/engine/Prefs.h"

namespace {

using namespace Engine;
using Tesslin::GlobalValues;

class GlobalValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::SetStore(&prefs);
        GlobalValues::ResetCounters();
    }
    void TearDown() override {
        // The store is a member of the fixture, so it is detached here before it is destroyed and
        // the static pointer would dangle.
        PlayerPrefs::SetStore(nullptr);
        GlobalValues::ResetCounters();
    }
    MemoryPrefsStore prefs;
};

TEST_F(GlobalValuesTest, FlagsReadAnyNonZeroAsTrueAndAreWrittenAsZeroOrOne) {
    // With nothing saved the two flags differ: not rated, but a first session.
    EXPECT_FALSE(GlobalValues::IsRated());
    EXPECT_TRUE(GlobalValues::IsFirstSession());
    prefs.SetInt("IsRated", 5);
    EXPECT_TRUE(GlobalValues::IsRated());
    GlobalValues::SetIsRated(true);
    EXPECT_EQ(prefs.GetInt("IsRated", -1), 1);
    GlobalValues::SetIsFirstSession(false);
    EXPECT_EQ(prefs.GetInt("IsFirstSession", -1), 0);
    EXPECT_FALSE(GlobalValues::IsFirstSession());
}

// The counters as this test program found them when it started, before any test touched them:
// the values an app process starts with.
struct Counters {
    int32_t gifts, cash, levels, highest;
    static Counters Now() {
        return {GlobalValues::GiftsPickedByPlayer, GlobalValues::CashPickedByPlayer, GlobalValues::LevelsThisSession,
                GlobalValues::HighestBulletInGrid};
    }
    bool operator==(const Counters&) const = default;
};
// Lets a failed comparison print the counters by name. It sits in the same namespace as Counters
// so that the test library finds it by argument lookup.
std::ostream& operator<<(std::ostream& out, const Counters& c) {
    return out << "gifts " << c.gifts << ", cash " << c.cash << ", levels " << c.levels << ", highest " << c.highest;
}
const Counters kAtProcessStart = Counters::Now();

TEST_F(GlobalValuesTest, ResettingTheCountersGivesBackTheValuesAProcessStartsWith) {
    GlobalValues::GiftsPickedByPlayer = 7;
    GlobalValues::CashPickedByPlayer = 0;
    GlobalValues::LevelsThisSession = 3;
    GlobalValues::HighestBulletInGrid = 17;
    // If the values just written equalled the starting ones, the reset below would prove nothing.
    ASSERT_NE(Counters::Now(), kAtProcessStart);
    GlobalValues::ResetCounters();
    EXPECT_EQ(Counters::Now(), kAtProcessStart);
}

struct AdsCase {
    int levelsThisSession;
    bool firstSession;
    bool canShow;
};

class CanShowAds : public GlobalValuesTest, public ::testing::WithParamInterface<AdsCase> {};

TEST_P(CanShowAds, AfterTheFirstClosedLevelCompletePanel) {
    GlobalValues::LevelsThisSession = GetParam().levelsThisSession;
    GlobalValues::SetIsFirstSession(GetParam().firstSession);
    EXPECT_EQ(GlobalValues::CanShowAdsCondition(), GetParam().canShow);
}

// The number of levels decides alone: 0 refuses and 1 or 4 allows, whichever way the first-session
// flag is set.
INSTANTIATE_TEST_SUITE_P(Table, CanShowAds,
                         ::testing::Values(AdsCase{0, true, false}, AdsCase{0, false, false}, AdsCase{1, true, true},
                                           AdsCase{1, false, true}, AdsCase{4, true, true}));

}  // namespace
