/*
 * Tests the currency manager from the saved amount to what the player sees. A change is saved at
 * once; if animated, the counter then catches up frame by frame, and added gold also sends coins
 * bursting out and flying to the icon. Tests put amounts into the preferences first, launch, make
 * a change and run frames while reading the counter text and coin positions. The rest covers
 * currencies without a record, integer limits, the random burst points and a second manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "presentation/CurrencyManager.h"
#include "support/MergePhaseFixture.h"

namespace GameTest {
namespace {

class CurrencyTest : public SavedGameTest {
protected:
    void SetUp() override {
        SavedGameTest::SetUp();
        // This only stores the builder; the scene is made with it at Launch. A test that needs
        // another setup replaces it before launching.
        build = [this] { BuildCoins(); };
    }
};

// ---------------------------------------------------------------- the counter

struct CounterCase {
    const char* name;
    int32_t change;  // AddGold when positive, DeductGold of its size when negative
    // The first value already contains one full step plus any remainder. Steps are negative for
    // deductions.
    int32_t firstShown;
    int32_t step;
    int steps;
    float delay;  // the burst shows first when coins are added
};

class CounterAnimationTest : public CurrencyTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CounterAnimationTest, SavesAtOnceThenShowsOneValuePerFrameUpToTheNewAmount) {
    const CounterCase& c = GetParam();
    // Guards against typing errors in the table: 1084 + 23 x 50 = 2234, which is 1000 + 1234.
    ASSERT_EQ(c.firstShown + (c.steps - 1) * c.step, kInitialGold + c.change) << "the table itself is off";
    prefs.SetInt("Gold", kInitialGold);
    Launch();
    ASSERT_EQ(Counter(), "1000");

    const double start = runtime->clock.time;
    if (c.change > 0)
        coins->AddGold(c.change, {1.f, 1.f, 0.f}, true);
    else
        coins->DeductGold(-c.change, true);
    // No frame has run yet, so the full change is saved before the animation begins. Quitting
    // halfway through the count would lose nothing.
    EXPECT_EQ(SavedGold(), kInitialGold + c.change);

    std::vector<std::string> shown;
    std::vector<double> at;
    // Covers the wait and the count, plus 30 frames in which the final value must hold. For 250
    // coins that is about 48 + 50 + 30.
    const int frames = static_cast<int>(c.delay / kFrame) + c.steps + 30;
    for (int i = 0; i < frames; ++i) {
        runtime->Frame(kFrame);
        shown.push_back(Counter());
        at.push_back(runtime->clock.time - start);
    }

    std::size_t first = 0;
    // Skips the frames that still show the old amount, leaving the index of the first change. The
    // timing and every later value are measured from there.
    while (first < shown.size() && shown[first] == "1000")
        ++first;
    ASSERT_LT(first, shown.size()) << "the counter never moved";
    // The first value comes in the first frame the wait lets through: the delay, or the next frame.
    EXPECT_GE(at[first] + 1e-6, std::max<double>(c.delay, kFrame));
    EXPECT_LT(at[first], std::max<double>(c.delay, kFrame) + kFrame + 1e-6);
    for (int i = 0; i < c.steps; ++i)
        ASSERT_EQ(shown[first + static_cast<std::size_t>(i)], std::to_string(c.firstShown + i * c.step))
            << "frame " << i << " of the count";
    for (std::size_t i = first + static_cast<std::size_t>(c.steps); i < shown.size(); ++i)
        EXPECT_EQ(shown[i], std::to_string(kInitialGold + c.change));
    EXPECT_EQ(SavedGold(), kInitialGold + c.change);
}

// The step depends on the size of the change: 7 and 99 count by 1, 100 to 300 by 5, 1000 and 1234
// by 50. What does not divide evenly goes into the first step: 1234 is 24 x 50 + 34, so the
// counter starts with 1000 + 34 + 50 = 1084 and needs 23 more steps. Deducting mirrors it, 1000 -
// 84 = 916. Deductions have no delay because no burst comes before them.
INSTANTIATE_TEST_SUITE_P(Counts, CounterAnimationTest,
                         ::testing::Values(CounterCase{"Add250InFifty5s", 250, 1005, 5, 50, 0.8f},
                                           CounterCase{"Add1234In24FiftiesAfterTheRemainder", 1234, 1084, 50, 24, 0.8f},
                                           CounterCase{"Add99InSingleSteps", 99, 1001, 1, 99, 0.8f},
                                           CounterCase{"Add100InTwenty5s", 100, 1005, 5, 20, 0.8f},
                                           CounterCase{"Add1000InTwentyFifties", 1000, 1050, 50, 20, 0.8f},
                                           CounterCase{"Deduct1000InTwentyFifties", -1000, 950, -50, 20, 0.f},
                                           CounterCase{"Deduct300CountsDownAtOnce", -300, 995, -5, 60, 0.f},
                                           CounterCase{"Deduct1234TakesTheRemainderFirst", -1234, 916, -50, 24, 0.f},
                                           CounterCase{"Deduct7InSingleSteps", -7, 999, -1, 7, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InstantCase {
    const char* name;
    std::function<void(CurrencyManager&)> change;
    int32_t expected;
};

class InstantChangeTest : public CurrencyTest, public ::testing::WithParamInterface<InstantCase> {};

TEST_P(InstantChangeTest, ShowsTheNewAmountAtOnceWithoutCoins) {
    prefs.SetInt("Gold", kInitialGold);
    Launch();
    GetParam().change(*coins);
    EXPECT_EQ(SavedGold(), GetParam().expected);
    EXPECT_EQ(Counter(), std::to_string(GetParam().expected));
    // Two seconds are longer than the coin delay, so an animation started by mistake would show up
    // here.
    RunFor(2.f);
    EXPECT_EQ(Counter(), std::to_string(GetParam().expected));
    EXPECT_EQ(coins->RunningRoutines(), 0);
    for (GameObject* coin : CoinPictures())
        EXPECT_FALSE(coin->activeSelf()) << coin->name;
}

// A deduction may go below zero: 1000 - 1500 is saved and shown as -500, so callers must check the
// balance themselves.
INSTANTIATE_TEST_SUITE_P(
    Changes, InstantChangeTest,
    ::testing::Values(InstantCase{"AddGold",
                                  [](CurrencyManager& m) {
                                      m.AddGold(350, {3.f, 3.f, 0.f}, false);
                                  },
                                  1350},
                      InstantCase{"DeductGold", [](CurrencyManager& m) { m.DeductGold(400, false); }, 600},
                      InstantCase{"DeductGoldBelowZero", [](CurrencyManager& m) { m.DeductGold(1500, false); }, -500},
                      InstantCase{"ResetGold", [](CurrencyManager& m) { m.ResetGold(); }, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurrencyTest, CounterShowsTheSavedAmountOrTheInitialOneWhenItWakes) {
    Launch();
    EXPECT_EQ(Counter(), "1000");
    EXPECT_EQ(coins->GetCurrencyAmount("Gold"), 1000);
    // SavedGold gives -1 while the key is absent; the 1000 on the counter comes from the
    // currency's record.
    EXPECT_EQ(SavedGold(), -1) << "waking writes nothing";

    prefs.SetInt("Gold", 4321);
    runtime->LoadScene(0);
    Frames(1);
    EXPECT_EQ(Counter(), "4321");
}

TEST_F(CurrencyTest, AnAnimatedChangeOfNothingLeavesTheCounterAlone) {
    Launch();
    // Adding nothing still saves: the key was absent after Launch and holds 1000 afterwards, while
    // the counter has no step to show.
    coins->AddGold(0, {}, true);
    RunFor(2.f);
    EXPECT_EQ(Counter(), "1000");
    EXPECT_EQ(SavedGold(), 1000);
}

TEST_F(CurrencyTest, OfTwoOverlappingCountsTheLastToEndShowsTheSavedAmount) {
    prefs.SetInt("Gold", kInitialGold);
    Launch();
    // The reward counts up from 1000 after its 0.8 s; the purchase counts down from 1140 at once
    // and is over long before. Each ends on its own last value, 1140 for the reward.
    coins->AddGold(140, {1.f, 1.f, 0.f}, true);
    // The purchase takes 20 steps of 5 from 1140 and is done after a third of a second. The
    // reward's 28 steps run from 0.8 s to about 1.27 s and would leave 1140 on the counter, so the
    // last count to end has to settle on the saved 1040.
    coins->DeductGold(100, true);
    ASSERT_EQ(SavedGold(), 1040);
    RunFor(0.5f);
    EXPECT_EQ(Counter(), "1040") << "the purchase's count is over";
    RunFor(2.f);
    EXPECT_EQ(coins->RunningRoutines(), 0);
    EXPECT_EQ(Counter(), "1040");
}

TEST_F(CurrencyTest, BufferedCountStartsAfterOneAndAHalfSecondsFromTheGivenValue) {
    Launch();
    GameObject* label = GameObject::Create("Reward");
    auto* text = label->AddComponent<Text>();
    text->text = "x";
    coins->AddToBuffer(3, 500, text);
    // Stops one frame short of the wait, when the text must still be untouched. The five frames
    // that follow show three values counted up from 500 and two in which the last one holds.
    RunFor(1.5f - kFrame);
    EXPECT_EQ(text->text, "x");
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        runtime->Frame(kFrame);
        shown.push_back(text->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"501", "502", "503", "503", "503"}));
}

TEST_F(CurrencyTest, CountStopsQuietlyWhenItsTextGoesAway) {
    Launch();
    coins->DeductGold(300, true);
    Frames(5);
    // The 60-step count is still under way when its text goes. The routine has to notice and end
    // by itself; the amount was saved at the start and is unaffected.
    Destroy(goldCounter->gameObject());
    Frames(2);
    EXPECT_EQ(coins->RunningRoutines(), 0);
    EXPECT_EQ(SavedGold(), 700);
}

// ---------------------------------------------------------------- the coins

TEST_F(CurrencyTest, CoinsBurstIntoTheSquareThenFlyOneAfterAnotherAndComeBackToRest) {
    Launch();
    const int32_t radius = coins->burstRadius = 4;
    const Vector3 origin{2.f, 3.f, 0.f};
    const Vector3 icon{5.f, 9.f, 0.f};
    const double start = runtime->clock.time;
    coins->AddGold(100, origin, true);

    // The container moves to the origin of the burst, so a coin's local position is its offset
    // from that point.
    EXPECT_EQ(coinContainer->transform()->position(), origin);
    const std::vector<GameObject*> pictures = CoinPictures();
    for (GameObject* coin : pictures)
        EXPECT_TRUE(coin->activeSelf()) << coin->name;

    // The burst eases out: a fifth of its time in, the coins are three quarters of the way out.
    Frames(6);
    std::vector<Vector3> early;
    for (GameObject* coin : pictures)
        early.push_back(coin->transform()->localPosition);
    // The burst takes 0.5 s; the flight starts at 0.52 s.
    RunFor(0.5f - 5.5f * kFrame);
    // With the six frames before it, the wait ends after the burst's 0.5 s and before the flight
    // at 0.52 s, so the coins are read standing still.
    std::vector<Vector3> rest;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        GameObject* coin = pictures[i];
        const Vector3 p = coin->transform()->localPosition;
        // The factor fits an exponential ease-out: at a fifth of the time, 1 - 2^(-10 x 0.2) =
        // 0.75.
        EXPECT_NEAR(early[i].x, 0.75f * p.x, 1e-3f) << coin->name;
        EXPECT_NEAR(early[i].y, 0.75f * p.y, 1e-3f) << coin->name;
        EXPECT_EQ(p.x, std::floor(p.x)) << coin->name;
        EXPECT_EQ(p.y, std::floor(p.y)) << coin->name;
        EXPECT_GE(p.x, -radius);
        EXPECT_LT(p.x, radius);
        EXPECT_GE(p.y, -radius);
        EXPECT_LT(p.y, radius);
        EXPECT_EQ(p.z, 0.f);
        // World positions are kept for the flight, because the icon is given in world space too.
        rest.push_back(coin->transform()->position());
    }

    // Follow every coin until the last one is back at rest.
    std::vector<double> leftAt(pictures.size(), -1.0);
    std::vector<Vector3> firstSteps;
    std::vector<Vector3> last = rest;
    for (int frame = 0; frame < 120; ++frame) {
        runtime->Frame(kFrame);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            Transform* t = pictures[i]->transform();
            // A coin that has landed is switched off and moved back to its resting place. Without
            // this check that jump would be recorded as movement.
            if (!pictures[i]->activeSelf()) continue;
            const Vector3 now = t->position();
            if (leftAt[i] < 0 && Vector3::Distance(now, last[i]) > 1e-4f) leftAt[i] = runtime->clock.time;
            if (i == 0 && leftAt[0] >= 0 && firstSteps.size() < 3) firstSteps.push_back(now);
            last[i] = now;
        }
    }
    for (std::size_t i = 0; i < pictures.size(); ++i)
        ASSERT_GE(leftAt[i], 0.0) << pictures[i]->name << " never flew";
    // The flight starts in the first frame 0.52 s after the burst.
    EXPECT_GE(leftAt.front() - start, 0.52 - 1e-6);
    EXPECT_LT(leftAt.front() - start, 0.52 + kFrame + 1e-6);
    // Ten coins leave 0.05 s apart, so nine gaps make 0.45 s between the first and the last. Times
    // are read once per frame, hence the tolerance of one frame.
    EXPECT_NEAR(leftAt.back() - leftAt.front(), 0.45, kFrame + 1e-6);
    for (std::size_t i = 1; i < pictures.size(); ++i)
        EXPECT_NEAR(leftAt[i] - leftAt[i - 1], 0.05, kFrame + 1e-6);

    // Linear, straight at the icon: each frame covers the same share of the way.
    ASSERT_EQ(firstSteps.size(), 3u);
    for (std::size_t k = 0; k < firstSteps.size(); ++k) {
        // A flight lasts 0.25 s, or 15 frames, so the first three positions lie at 1/15, 2/15 and
        // 3/15 of the way.
        const float share = static_cast<float>(k + 1) * kFrame / 0.25f;
        const Vector3 expected = Vector3::LerpUnclamped(rest[0], icon, share);
        EXPECT_NEAR(firstSteps[k].x, expected.x, 1e-3f);
        EXPECT_NEAR(firstSteps[k].y, expected.y, 1e-3f);
    }

    // After landing, each coin must be back in its starting state, or the next burst would begin
    // with a leftover scale or offset.
    for (GameObject* coin : pictures) {
        EXPECT_FALSE(coin->activeSelf()) << coin->name;
        EXPECT_EQ(coin->transform()->localScale, Vector3::One()) << coin->name;
        EXPECT_EQ(coin->transform()->localPosition, Vector3::Zero()) << coin->name;
    }
    EXPECT_EQ(Counter(), "1100");
}

TEST_F(CurrencyTest, BurstPointsLieInTheHalfOpenSquareAndReachBothEnds) {
    Launch();
    std::set<int> xs, ys;
    // Radius 3 gives six possible values per axis, -3 to 2. In 2000 draws the chance of missing
    // one is negligible, so the sets must match exactly; a 3 would fail as well.
    for (int i = 0; i < 2000; ++i) {
        const Vector3 p = coins->GetRandom2DPositionInRadius(3);
        ASSERT_EQ(p.z, 0.f);
        ASSERT_EQ(p.x, std::floor(p.x));
        ASSERT_EQ(p.y, std::floor(p.y));
        xs.insert(static_cast<int>(p.x));
        ys.insert(static_cast<int>(p.y));
    }
    const std::set<int> all{-3, -2, -1, 0, 1, 2};
    EXPECT_EQ(xs, all);
    EXPECT_EQ(ys, all);
}

TEST_F(CurrencyTest, AGeneratorSetBeforeWakingIsKeptAndDrawsXBeforeY) {
    // The generator is set while the scene is being built, before the manager wakes. The reference
    // uses the same seed, so an extra draw on waking or a swapped order of x and y would put the
    // two out of step.
    build = [this] { BuildCoins()->random.emplace(42); };
    Launch();
    Rng reference(42);
    for (int i = 0; i < 5; ++i) {
        const int x = reference.Range(-7, 7);
        const int y = reference.Range(-7, 7);
        EXPECT_EQ(coins->GetRandom2DPositionInRadius(7), Vector3(static_cast<float>(x), static_cast<float>(y), 0.f));
    }
}

// ---------------------------------------------------------------- unknown currencies

struct UnknownCase {
    const char* name;
    bool withGold;        // false: the store has no "Gold" record, and the coin operations name it
    const char* missing;  // the name the errors report
    std::function<void(CurrencyManager&)> call;
};

class UnknownCurrencyTest : public CurrencyTest, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(UnknownCurrencyTest, LogsTheTwoErrorsAndChangesNothing) {
    const UnknownCase& c = GetParam();
    if (!c.withGold) build = [this] { BuildCoins(kInitialGold, false); };
    prefs.SetInt("Gold", 800);
    Launch();
    // Set by hand because a manager without a Gold record has no amount to show. The later check
    // for an unchanged counter then works for each row.
    goldCounter->text = "800";
    const auto before = prefs.All();
    // Drops what Launch may have logged, so the comparison below sees just the lines from the call
    // under test.
    log.Clear();

    c.call(*coins);
    RunFor(1.5f);

    // Exactly one pair of lines is expected, even for AddGold, which both saves and animates: it
    // has to stop at the first failed lookup and not report again.
    EXPECT_EQ(ErrorLines(),
              (std::vector<std::string>{"Currency with name '" + std::string(c.missing) + "' does not exist!",
                                        "Hint: Compare names in code and the array in inspector"}));
    EXPECT_EQ(prefs.All(), before);
    EXPECT_EQ(Counter(), "800");
    for (GameObject* coin : CoinPictures())
        EXPECT_FALSE(coin->activeSelf()) << coin->name;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, UnknownCurrencyTest,
    ::testing::Values(
        UnknownCase{"CurrencyID", true, "Silver", [](CurrencyManager& m) { EXPECT_EQ(m.CurrencyID("Silver"), -1); }},
        UnknownCase{"GetCurrencyAmount", true, "Silver",
                    [](CurrencyManager& m) { EXPECT_EQ(m.GetCurrencyAmount("Silver"), 0); }},
        UnknownCase{"AddCurrencyAmount", true, "Silver", [](CurrencyManager& m) { m.AddCurrencyAmount("Silver", 50); }},
        UnknownCase{"ResetCurrencyAmount", true, "Silver", [](CurrencyManager& m) { m.ResetCurrencyAmount("Silver"); }},
        UnknownCase{"GetCurrencyAnimationPrefab", true, "Silver",
                    [](CurrencyManager& m) { EXPECT_EQ(m.GetCurrencyAnimationPrefab("Silver"), nullptr); }},
        UnknownCase{"BurstAnimation", true, "Silver",
                    [](CurrencyManager& m) {
                        m.BurstAnimation("Silver", {1.f, 1.f, 0.f});
                    }},
        UnknownCase{"AddGoldWithoutAGoldRecord", false, "Gold",
                    [](CurrencyManager& m) {
                        m.AddGold(100, {1.f, 1.f, 0.f}, true);
                    }},
        UnknownCase{"DeductGoldWithoutAGoldRecord", false, "Gold", [](CurrencyManager& m) { m.DeductGold(100, true); }},
        UnknownCase{"ResetGoldWithoutAGoldRecord", false, "Gold", [](CurrencyManager& m) { m.ResetGold(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurrencyTest, OtherCurrenciesKeepTheirOwnKeysAndInitialAmounts) {
    Launch();
    EXPECT_EQ(coins->GetCurrencyAmount("Gems"), 5);
    // A negative amount subtracts: the record's 5 becomes 3, and the reset writes 5 back. Gold's
    // key stays absent throughout.
    coins->AddCurrencyAmount("Gems", -2);
    EXPECT_EQ(prefs.GetInt("Gems", -1), 3);
    coins->ResetCurrencyAmount("Gems");
    EXPECT_EQ(prefs.GetInt("Gems", -1), 5);
    EXPECT_EQ(SavedGold(), -1);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(CurrencyTest, AmountsStopAtTheIntegerBoundsInsteadOfWrapping) {
    prefs.SetInt("Gold", 2147483000);
    Launch();
    // The true sum, 2147484000, lies above the 32-bit maximum of 2147483647, so the amount stays
    // at that limit, and adding more leaves it there.
    coins->AddGold(1000, {}, false);
    EXPECT_EQ(SavedGold(), 2147483647);
    coins->AddCurrencyAmount("Gold", 5);
    EXPECT_EQ(SavedGold(), 2147483647);
}

TEST_F(CurrencyTest, ASecondManagerLeavesTheFirstRegistered) {
    Launch();
    CurrencyManager* first = coins.Get();
    GameObject* other = GameObject::Create("OtherCurrencyManager");
    other->AddComponent<CurrencyManager>();
    EXPECT_EQ(CurrencyManager::instance.Get(), first);
    EXPECT_TRUE(ErrorLines().empty());
}

}  // namespace
}  // namespace GameTest
