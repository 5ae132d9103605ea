/*
 * Plays the spawn and collect missions in a merge phase scene and reads back saves, labels, sounds
 * and coins. Values that a level start should find are saved before Launch, because the start
 * itself refreshes the display and can already schedule a payment. A purchase moves the spawn
 * counter and, at its target, the spawn level. A refresh that finds the collect target met
 * schedules a payment a quarter second later, which checks again, pays and saves the next target.
 * Until the tutorial is marked done nothing is paid and the target stays at the first one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/MissionsManager.h"
#include "mediation/CustomAdsScript.h"
#include "platform/engine/Inspector.h"
#include "support/MergePhaseFixture.h"

namespace GameTest {
namespace {

using Tesslin::MissionsManager;

class MissionsTest : public MergePhaseTest {
protected:
    Text* PriceLabel() const { return missions->spawnPrice.Get(); }
    Text* CounterLabel() const { return missions->spawnCounter.Get(); }
    float Fill() const { return missions->collectMissionFillBar->fillAmount(); }
    // The icons follow the three counts of a level: index 0 for one bullet, 1 for three and 2 for
    // five.
    Vector3 RewardIcon(int k) const { return missions->rewardIconPositions[static_cast<std::size_t>(k)]->position(); }
};

// ---------------------------------------------------------------- spawn mission

TEST_F(MissionsTest, AFreshInstallAsksForFiftyPurchasesAtAHundredAndOneBulletOfLevelTwo) {
    PutBullets(2, 1);  // even a met first mission is left to the tutorial
    Launch();
    EXPECT_EQ(PriceLabel()->text, "100");
    EXPECT_TRUE(PriceLabel()->gameObject()->activeSelf());
    EXPECT_FALSE(missions->videoText->activeSelf());
    EXPECT_EQ(CounterLabel()->text, "0/50");
    EXPECT_EQ(missions->spawnBulletIcon->sprite, Render(1));
    EXPECT_EQ(missions->collectBulletIcon->sprite, Render(2));
    EXPECT_EQ(SavedTarget(), Vector2Int(2, 1));

    // Well past the quarter second a payment takes, so one scheduled by the level start would show
    // by now.
    RunFor(1.f);
    EXPECT_EQ(Fill(), 0.f);
    EXPECT_EQ(SavedGold(), -1) << "nothing paid before the tutorial is done";
}

// The saved level and counter before one purchase and after it, with the label texts that must
// follow from the new pair.
struct PurchaseCase {
    const char* name;
    int32_t level, counter;
    int32_t levelAfter, counterAfter;
    const char* price;
    const char* progress;
};

class PurchaseTest : public MissionsTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchaseTest, OnePurchaseCountsAndReachingTheTargetRaisesTheLevel) {
    const PurchaseCase& c = GetParam();
    prefs.SetInt("SpawnBulletLevel", c.level);
    prefs.SetInt("SpawnBulletCounter", c.counter);
    SetTutorialDone(true);
    Launch();

    // The setter does the work of a purchase: it compares the new count with the level's target,
    // raises the level, starts the count again and refreshes the labels.
    missions->SetSpawnBulletCounter(missions->SpawnBulletCounter() + 1);

    EXPECT_EQ(prefs.GetInt("SpawnBulletLevel", -1), c.levelAfter);
    EXPECT_EQ(prefs.GetInt("SpawnBulletCounter", -1), c.counterAfter);
    EXPECT_EQ(PriceLabel()->text, c.price);
    EXPECT_EQ(CounterLabel()->text, c.progress);
    EXPECT_EQ(missions->spawnBulletIcon->sprite, Render(c.levelAfter));
    EXPECT_EQ(missions->GetSpawnPrice(), std::stoi(c.price));
}

// A level asks for 50 purchases per level number and costs 100 per level number. At level 3 the
// 150th purchase gives level 4, price 400 and 0/200. At level 40 the 2000th starts the count again
// but leaves the level, as there is none above.
INSTANTIATE_TEST_SUITE_P(Purchases, PurchaseTest,
                         ::testing::Values(PurchaseCase{"WithinALevel", 1, 10, 1, 11, "100", "11/50"},
                                           PurchaseCase{"TheFiftiethAtLevelOne", 1, 49, 2, 0, "200", "0/100"},
                                           PurchaseCase{"TheLastAtLevelThree", 3, 149, 4, 0, "400", "0/200"},
                                           PurchaseCase{"TheLastAtTheTopLevel", 40, 1999, 40, 0, "4000", "0/2000"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LevelWrite {
    int32_t written, stored;
};

class SpawnLevelWriteTest : public MissionsTest, public ::testing::WithParamInterface<LevelWrite> {};

TEST_P(SpawnLevelWriteTest, StoresTheLevelWithinOneToForty) {
    // The level is limited when it is written, so the stored number is already in range: 45 is
    // saved as 40, and 0 and -3 as 1. The setter is static and needs no launched scene.
    MissionsManager::SetSpawnBulletLevel(GetParam().written);
    EXPECT_EQ(prefs.GetInt("SpawnBulletLevel", -1), GetParam().stored);
    EXPECT_EQ(MissionsManager::SpawnBulletLevel(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Writes, SpawnLevelWriteTest,
                         ::testing::Values(LevelWrite{45, 40}, LevelWrite{40, 40}, LevelWrite{7, 7}, LevelWrite{1, 1},
                                           LevelWrite{0, 1}, LevelWrite{-3, 1}));

struct AdButtonCase {
    const char* name;
    bool withAdLayer;
};

class SpawnButtonWithoutCoinsTest : public MissionsTest, public ::testing::WithParamInterface<AdButtonCase> {};

// "GridAdBtn" reads as its coded default here (off), so a player short of coins still sees the price.
TEST_P(SpawnButtonWithoutCoinsTest, ShowsThePriceWhileTheGridVideoIsOff) {
    // Assigning build replaces the scene's construction, so the lambda has to build the merge
    // phase itself after adding the ad object.
    if (GetParam().withAdLayer)
        build = [this] {
            GameObject::Create("CustomAdsScript")->AddComponent<QuorvelMediation::CustomAdsScript>();
            BuildMergePhase();
        };
    // Half of the level 1 price, so the player cannot pay for the next bullet.
    prefs.SetInt("Gold", 50);
    prefs.SetInt("SpawnBulletCounter", 12);
    Launch();
    // Makes sure the ad layer is really there or really absent, since both variants expect the
    // same display and a wrong setup would go unnoticed.
    ASSERT_EQ(static_cast<bool>(QuorvelMediation::CustomAdsScript::Instance), GetParam().withAdLayer);
    missions->UpdateSpawnMissionsUI();
    EXPECT_FALSE(missions->videoText->activeSelf());
    EXPECT_TRUE(PriceLabel()->gameObject()->activeSelf());
    EXPECT_EQ(PriceLabel()->text, "100");
    EXPECT_EQ(CounterLabel()->text, "12/50");
}

INSTANTIATE_TEST_SUITE_P(AdLayer, SpawnButtonWithoutCoinsTest,
                         ::testing::Values(AdButtonCase{"Present", true}, AdButtonCase{"Absent", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- collect targets

TEST_F(MissionsTest, TargetsGrowByTwoUpToFiveThenMoveUpALevel) {
    SetTutorialDone(true);
    Launch();
    ASSERT_EQ(missions->CollectMissionTarget(), Vector2Int(2, 1));
    std::vector<Vector2Int> seen;
    // Seven steps pass through two changes of level. From one bullet of level 2 the count goes to
    // 3 and 5, then level 3 starts again at 1.
    for (int i = 0; i < 7; ++i) {
        missions->GenerateNextCollectMission();
        seen.push_back(SavedTarget());
    }
    EXPECT_EQ(seen, (std::vector<Vector2Int>{{2, 3}, {2, 5}, {3, 1}, {3, 3}, {3, 5}, {4, 1}, {4, 3}}));
}

// The spawn level, the target saved before the level starts, and the one that must follow it.
struct LiftCase {
    const char* name;
    int32_t spawnLevel;
    Vector2Int from, next;
};

class NextTargetTest : public MissionsTest, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(NextTargetTest, ANextTargetBelowTheSpawnLevelIsLiftedToIt) {
    const LiftCase& c = GetParam();
    SetTutorialDone(true);
    prefs.SetInt("SpawnBulletLevel", c.spawnLevel);
    SaveTarget(c.from.x, c.from.y);
    Launch();
    EXPECT_EQ(missions->CollectMissionTarget(), c.from) << "reading leaves a low target as it is";
    missions->GenerateNextCollectMission();
    EXPECT_EQ(SavedTarget(), c.next);
}

// The lift applies to the step's result and restarts the count. With spawn level 4, {2, 1} would
// step to {2, 3}, and as 2 is below 4 it becomes {4, 1}. With spawn level 3, {2, 5} steps to {3,
// 1} and needs no lift. At {40, 5} there is no level 41, so the counts begin again at {40, 1}.
INSTANTIATE_TEST_SUITE_P(Lifts, NextTargetTest,
                         ::testing::Values(LiftCase{"CompletedLevelBelowTheSpawnLevel", 4, {2, 5}, {4, 1}},
                                           LiftCase{"CountBelowTheSpawnLevel", 4, {2, 1}, {4, 1}},
                                           LiftCase{"NextLevelIsTheSpawnLevel", 3, {2, 5}, {3, 1}},
                                           // Only a level below the spawn level is lifted: one at it keeps its count.
                                           LiftCase{"AtTheSpawnLevelKeepsCounting", 3, {3, 1}, {3, 3}},
                                           LiftCase{"AboveTheSpawnLevel", 2, {5, 3}, {5, 5}},
                                           LiftCase{"TopLevelStartsItsCountsAgain", 40, {40, 5}, {40, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionsTest, EveryLevelStartBeforeTheTutorialIsDoneGoesBackToTheFirstTarget) {
    SaveTarget(6, 3);
    Launch();
    EXPECT_EQ(SavedTarget(), Vector2Int(2, 1));

    // The same target is saved again and the level restarted, so the tutorial flag is the one
    // difference between the two halves.
    SetTutorialDone(true);
    SaveTarget(6, 3);
    runtime->LoadScene(0);
    Frames(1);
    EXPECT_EQ(SavedTarget(), Vector2Int(6, 3));
    EXPECT_EQ(missions->collectBulletIcon->sprite, Render(6));
}

// ---------------------------------------------------------------- paying the collect mission

struct PaymentCase {
    const char* name;
    int32_t spawnLevel;
    Vector2Int target;
    int bullets;  // of the asked level
    int32_t reward;
    int icon;
    Vector2Int next;
};

class CollectPaymentTest : public MissionsTest, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(CollectPaymentTest, AMetMissionIsPaidAQuarterSecondLaterFromItsIconAndMovesOn) {
    const PaymentCase& c = GetParam();
    SetTutorialDone(true);
    prefs.SetInt("SpawnBulletLevel", c.spawnLevel);
    SaveTarget(c.target.x, c.target.y);
    PutBullets(c.target.x, c.bullets);
    PutBullets(9, 2, 10);  // other levels do not count
    Launch();              // the level start refreshes the display, which finds the mission met

    // Stops a frame and a half short of the quarter second: nothing may be paid yet, and the
    // single frame that follows must bring the payment. The half frame keeps rounding from
    // deciding on which side of the limit the last step falls.
    RunFor(0.25f - 1.5f * kFrame);
    EXPECT_EQ(SavedGold(), -1);
    EXPECT_EQ(SavedTarget(), c.target);
    Frames(1);
    EXPECT_EQ(SavedGold(), kInitialGold + c.reward);
    // The coins are placed at the icon of the count just completed, not at that of the next
    // target.
    EXPECT_EQ(coinContainer->transform()->position(), RewardIcon(c.icon));
    EXPECT_EQ(SavedTarget(), c.next);
    EXPECT_EQ(Played("gold"), 1);
    EXPECT_EQ(haptics.pulses, 1);
    EXPECT_EQ(missions->collectBulletIcon->sprite, Render(c.next.x));

    // Time for the coins to arrive and the counter to reach the saved sum. In each case the next
    // target is unmet, so no second payment may follow.
    RunFor(2.f);
    EXPECT_EQ(Counter(), std::to_string(kInitialGold + c.reward));
    EXPECT_EQ(grid->CountBulletsOfLevel(c.target.x), c.bullets) << "the bullets stay in the grid";
    EXPECT_EQ(Played("gold"), 1);
}

// The reward depends on the level and not on the count: 140 for level 2 and 160 for level 3. In
// the last case {2, 5} would lead to {3, 1}, which lies below spawn level 4 and is lifted to {4,
// 1}.
INSTANTIATE_TEST_SUITE_P(Payments, CollectPaymentTest,
                         ::testing::Values(PaymentCase{"FirstCountOfLevelTwo", 1, {2, 1}, 1, 140, 0, {2, 3}},
                                           PaymentCase{"MiddleCountOfLevelTwo", 1, {2, 3}, 3, 140, 1, {2, 5}},
                                           PaymentCase{"LastCountOfLevelTwo", 1, {2, 5}, 5, 140, 2, {3, 1}},
                                           PaymentCase{"MoreThanAskedOfLevelThree", 1, {3, 1}, 2, 160, 0, {3, 3}},
                                           PaymentCase{"LastCountBelowTheSpawnLevel", 4, {2, 5}, 5, 140, 2, {4, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionsTest, APaymentFindingTheMissionNoLongerMetPaysNothing) {
    SetTutorialDone(true);
    PutBullets(2, 1);
    Launch();
    // The level start has scheduled the payment, and at a tenth of a second it is still waiting.
    RunFor(0.1f);
    PutInCell(0, 0, 3);  // merged away before the payment runs
    RunFor(1.f);
    EXPECT_EQ(SavedGold(), -1);
    EXPECT_EQ(missions->CollectMissionTarget(), Vector2Int(2, 1));
    EXPECT_EQ(Played("gold"), 0);
    EXPECT_EQ(haptics.pulses, 0);
}

// How many bullets of level 2 lie on the board when both refreshes run, and what the two payments
// together leave behind.
struct TwoPaymentsCase {
    const char* name;
    int bullets;
    int32_t paid;
    Vector2Int finalTarget;
    int goldSounds;
};

class TwoPaymentsTest : public MissionsTest, public ::testing::WithParamInterface<TwoPaymentsCase> {};

TEST_P(TwoPaymentsTest, TwoRefreshesInAQuarterSecondScheduleTwoPaymentsThatEachCheckAgain) {
    const TwoPaymentsCase& c = GetParam();
    SetTutorialDone(true);
    // Launched with an empty board, so the level start schedules nothing and the two refreshes
    // below are the source of the payments.
    Launch();
    PutBullets(2, c.bullets);
    missions->UpdateCollectMissionsUI();
    RunFor(0.1f);
    missions->UpdateCollectMissionsUI();
    RunFor(1.5f);
    EXPECT_EQ(SavedGold(), kInitialGold + c.paid);
    EXPECT_EQ(SavedTarget(), c.finalTarget);
    EXPECT_EQ(Played("gold"), c.goldSounds);
}

// With one bullet the first payment gives 140 and moves the target to {2, 3}, which the second
// finds unmet. With three bullets the second finds {2, 3} met as well, which makes 280, and {2, 5}
// then stays open.
INSTANTIATE_TEST_SUITE_P(Refreshes, TwoPaymentsTest,
                         ::testing::Values(TwoPaymentsCase{"SecondFindsTheNextTargetUnmet", 1, 140, {2, 3}, 1},
                                           TwoPaymentsCase{"SecondPaysTheNextTargetAlreadyMet", 3, 280, {2, 5}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionsTest, BeforeTheTutorialIsDoneTheBarStaysAndNothingIsScheduled) {
    Launch();
    // Three bullets more than meet the first target of one, so the tutorial flag alone holds the
    // payment back.
    PutBullets(2, 3);
    missions->UpdateCollectMissionsUI();
    EXPECT_FALSE(missions->IsInvoking("Collect_CM_Reward"));
    RunFor(1.f);
    EXPECT_EQ(Fill(), 0.f);
    EXPECT_EQ(SavedGold(), -1);
    EXPECT_EQ(missions->collectBulletIcon->sprite, Render(2));
}

TEST_F(MissionsTest, TheBarFillsTowardsTheShareOfTheLargestCountInAQuarterSecond) {
    SetTutorialDone(true);
    SaveTarget(2, 5);
    PutBullets(2, 2);
    Launch();
    std::vector<float> fills;
    for (int i = 0; i < 20; ++i) {
        // Run frame by frame so that each position of the bar is recorded. Entry i is the fill
        // after i + 1 frames.
        runtime->Frame(kFrame);
        fills.push_back(Fill());
    }
    for (std::size_t i = 1; i < fills.size(); ++i)
        EXPECT_GE(fills[i], fills[i - 1]);
    // After one frame the bar has moved but has not jumped to its end, which is 2 bullets of 5, or
    // 0.4.
    EXPECT_GT(fills.front(), 0.f);
    EXPECT_LT(fills.front(), 0.4f);
    EXPECT_FLOAT_EQ(fills[static_cast<std::size_t>(0.25f / kFrame)], 0.4f);
    EXPECT_FLOAT_EQ(fills.back(), 0.4f);

    // A third bullet raises the share to 3 of 5, or 0.6. The target of 5 is still not met, so
    // nothing is paid.
    PutBullets(2, 1, 2);
    missions->UpdateCollectMissionsUI();
    RunFor(0.3f);
    EXPECT_FLOAT_EQ(Fill(), 0.6f);
    EXPECT_EQ(SavedGold(), -1);
}

TEST_F(MissionsTest, ACountWithoutItsRewardIconIsStillPaidWithoutTheCoinFlight) {
    SetTutorialDone(true);
    SaveTarget(2, 5);
    PutBullets(2, 5);
    build = [this] {
        BuildMergePhase();
        // Takes away the icon at index 2, the one for a count of five, which is the count this
        // target pays for. It has to follow BuildMergePhase, which fills the list.
        missions->rewardIconPositions.pop_back();
    };
    Launch();
    RunFor(0.3f);
    // The 1000 coins of the start and 140 for level 2. Without a flight the counter already shows
    // the full sum and no coin picture is active.
    EXPECT_EQ(SavedGold(), 1140);
    EXPECT_EQ(Counter(), "1140");
    for (GameObject* coin : CoinPictures())
        EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(SavedTarget(), Vector2Int(3, 1));
}

// ---------------------------------------------------------------- selling

struct RefundCase {
    const char* name;
    int32_t level;
    bool soundOn;
    int32_t refund;
    int discardSounds;
};

class RefundTest : public MissionsTest, public ::testing::WithParamInterface<RefundCase> {};

TEST_P(RefundTest, PaysHalfThePricePerLevelAtOnceWithTheDiscardSound) {
    const RefundCase& c = GetParam();
    prefs.SetInt("IsSoundOn", c.soundOn ? 1 : 0);
    SetTutorialDone(true);
    Launch();
    // The refund does not change the spawn count, so a wrong text is planted to show that the
    // label is written again.
    CounterLabel()->text = "stale";

    missions->RefundBulletPrice(c.level);

    // Checked before any frame runs, because a refund pays within the call, unlike a collect
    // reward. Level 7 returns 7 times 50, or 350.
    EXPECT_EQ(SavedGold(), kInitialGold + c.refund);
    EXPECT_EQ(Counter(), std::to_string(kInitialGold + c.refund));
    EXPECT_EQ(Played("discard"), c.discardSounds);
    EXPECT_EQ(CounterLabel()->text, "0/50") << "the spawn display is refreshed";
    // A later coin flight or a second payment would show up within this second.
    RunFor(1.f);
    EXPECT_EQ(Counter(), std::to_string(kInitialGold + c.refund));
    for (GameObject* coin : CoinPictures())
        EXPECT_FALSE(coin->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Refunds, RefundTest,
                         ::testing::Values(RefundCase{"LevelSeven", 7, true, 350, 1},
                                           RefundCase{"LevelOne", 1, true, 50, 1},
                                           RefundCase{"LevelSevenInSilence", 7, false, 350, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Level and count differ, 7 and 3, so exchanged parts would be noticed. The field and both parts
// are asserted before use because a name that is not found leaves them empty.
TEST_F(MissionsTest, TheSavedTargetReadsAsAPairThroughTheInspector) {
    SetTutorialDone(true);
    SaveTarget(7, 3);
    Launch();
    FindInspector find("CollectMissionTarget");
    missions->Inspect(find);
    ASSERT_TRUE(find.field.has_value());
    auto x = find.field->part("x");
    auto y = find.field->part("y");
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->getNumber(), 7.0);
    EXPECT_EQ(y->getNumber(), 3.0);
}

}  // namespace
}  // namespace GameTest
