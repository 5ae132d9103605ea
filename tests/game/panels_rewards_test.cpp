// What an earned reward gives in the real gameplay scene, video type by video type, as the layer pays
// it (the request, then RewardFunction); and the continue countdown's last frame.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/ContinueTimer.h"
#include "game/GlobalValues.h"
#include "game/MissionsManager.h"
#include "grid/Bullet.h"
#include "grid/BulletsGrid.h"
#include "grid/BulletsGridCell.h"
#include "mediation/CustomAdsScript.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "presentation/CurrencyManager.h"
#include "presentation/RewardMultiplier.h"
#include "support/GameplaySceneFixture.h"

namespace GameTest {
namespace {

using Engine::Vector2Int;
using QuorvelMediation::CustomAdsScript;
using QuorvelMediation::VideoType;
using Tesslin::GameManager;
using Tesslin::GlobalValues;

// Shared steps for the reward tests. Gold is read through the live CurrencyManager and bullets by
// walking the real grid, so the tests measure what the scene ends up with and not what a handler
// returned.
class PanelsRewardsTest : public GameplaySceneFixture {
protected:
    // Steps the scene in frames of a sixtieth of a second, so 2.5 s is about 150 frames. The sum
    // is kept in float, so the count may be off by one, and no test should depend on an exact
    // frame here.
    void RunFor(float seconds) {
        for (float t = 0.f; t < seconds; t += 1.f / 60.f)
            runtime->Frame(1.f / 60.f);
    }
    int32_t Gold() const { return CurrencyManager::instance->GetCurrencyAmount("Gold"); }
    // Counts only cells that hold a bullet. A cell with a rewarded offer is not counted, which is
    // why taking the gift shows up as one bullet more.
    int BulletsOnBoard() const {
        int n = 0;
        for (const auto& cell : game->bulletsGrid->gridCells)
            if (cell && cell->ContainsBullet()) ++n;
        return n;
    }
    // The level of the bullet in a cell, 0 for none.
    int32_t LevelAt(int x, int y) const {
        Tesslin::BulletsGridCell* cell = game->bulletsGrid->CellAt({x, y});
        return cell && cell->bullet ? cell->bullet->level : 0;
    }
    // Both calls are needed, in this order: the request sets which type is pending, and
    // RewardFunction then pays that type. The string passed to RewardFunction does not choose the
    // reward.
    void Pay(VideoType type) {
        CustomAdsScript* ads = CustomAdsScript::Instance.Get();
        ads->ShowRewardedVideo(type, QuorvelMediation::NameOf(type));
        ads->RewardFunction("admob");
    }
};

// One row of the table. goldAdded and bulletsAdded are differences from the state after `before`
// has run, so whatever opening the panel changes is not part of them.
struct RewardCase {
    const char* name;
    VideoType type;
    std::function<void(GameManager&)> before;  // opens the panel that asked for the video
    int32_t goldAdded;
    int bulletsAdded;
    bool reloads;
    std::function<void(GameManager&)> check;  // what else the reward did, before any reload
};

// GoogleTest finds this by argument lookup and prints the row's name in failure messages in place
// of the raw bytes of the struct.
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class RewardByVideoType : public PanelsRewardsTest, public ::testing::WithParamInterface<RewardCase> {};

// The board holds a level-7 bullet in (0, 0), so the first empty cell is (1, 0), and a rewarded offer
// in (2, 1). No coins.
TEST_P(RewardByVideoType, GivesItsOutcomeAndNothingElse) {
    const RewardCase& c = GetParam();
    // The preferences must be written before Launch, because the scene builds its board and coins
    // from them.
    prefs.SetInt("Gold", 0);
    prefs.SetInt("BulletGridCell :(0, 0)", 7);
    prefs.SetInt("BulletGridCell :(2, 1)", -2);
    Launch();
    RunFor(2.5f);
    // Confirms that the saved cells were loaded as meant. Without this, a wrong board would look
    // like a wrong reward further down.
    ASSERT_EQ(GlobalValues::HighestBulletInGrid, 7);
    ASSERT_EQ(game->bulletsGrid->rewardedGiftCell, Vector2Int(2, 1));
    // Runs ahead of the three snapshots below, so any gold, bullet or level change from opening a
    // panel is not blamed on the reward.
    if (c.before) c.before(*game);
    const int32_t gold = Gold();
    const int bullets = BulletsOnBoard();
    const int32_t level = GameManager::LevelNumber();

    Pay(c.type);

    EXPECT_EQ(Gold(), gold + c.goldAdded);
    EXPECT_EQ(BulletsOnBoard(), bullets + c.bulletsAdded);
    EXPECT_EQ(GameManager::LevelNumber(), level) << "no reward moves the level on";
    EXPECT_DOUBLE_EQ(CustomAdsScript::Instance->AdTimeExtra, 20.0) << "every reward restarts the ad timer";
    // Must come before the long run below: a reload replaces the manager and its panels, and
    // `game` would no longer be the live one.
    if (c.check) c.check(*game);
    // A mark on this scene's manager that the next scene's manager does not carry (the new one may
    // well be made at the old one's address).
    game->rateUsAfterLevels = 77;
    // Long enough for a delayed reload to happen. From here on the manager is reached through
    // `instance`, never through `game`.
    RunFor(5.5f);
    ASSERT_TRUE(GameManager::instance);
    // If the scene stayed, the mark is still 77 and the comparison is false; after a reload the
    // new manager has its own value and it is true.
    EXPECT_EQ(GameManager::instance->rateUsAfterLevels != 77, c.reloads);
}

const RewardCase kRewardCases[] = {
    {"GiveCoins", VideoType::GiveCoins, nullptr, 0, 0, false, nullptr},
    {"DoubleCashOnWin", VideoType::DoubleCashOnWin,
     [](GameManager& g) {
         // The same 40 cash and factor 3 as in the RewardMultiplier row, yet no gold is added here
         // and the panel stays open.
         GlobalValues::CashPickedByPlayer = 40;
         g.OpenLevelCompletePanel();
         g.levelRewardMultiplier->Multiplier(3);
     },
     0, 0, false, [](GameManager& g) { EXPECT_TRUE(g.levelCompletePanel->activeSelf()); }},
    // Twice the price at spawn level 1 (100) under a factor of 2.
    {"FreeCoins", VideoType::FreeCoins,
     [](GameManager& g) {
         g.OpenFreeCoinPanel();
         // Twice 100 is 200, and the factor of 2 makes it the 400 expected below.
         g.freeCoinsMultiplier->Multiplier(2);
     },
     400, 0, false, [](GameManager& g) { EXPECT_FALSE(g.freeCoinPanel->activeSelf()); }},
    {"ContinueLevel", VideoType::ContinueLevel, [](GameManager& g) { g.OpenContinuePanel(); }, 0, 0, false,
     [](GameManager& g) {
         EXPECT_FALSE(g.continuePanel->activeSelf());
         EXPECT_FALSE(g.levelCompletePanel->activeSelf());
     }},
    {"GunPanelReward", VideoType::GunPanelReward, [](GameManager& g) { g.OpenGunUpgradePanel(); }, 0, 0, true, nullptr},
    {"BulletPanelReward", VideoType::BulletPanelReward, [](GameManager& g) { g.OpenBulletUnlockPanel(); }, 0, 1, false,
     [](GameManager& g) {
         EXPECT_FALSE(g.bulletUnlockPanel->activeSelf());
         // (0, 0) is taken by the level-7 bullet, so the new one lands in (1, 0), one level below
         // it.
         Tesslin::BulletsGridCell* cell = g.bulletsGrid->CellAt({1, 0});
         ASSERT_TRUE(cell && cell->bullet);
         EXPECT_EQ(cell->bullet->level, 6);
     }},
    {"BulletGiftReward", VideoType::BulletGiftReward, nullptr, 0, 1, false,
     [](GameManager& g) {
         // The gift replaces the offer in its own cell (2, 1), although (1, 0) comes earlier and
         // is empty.
         Tesslin::BulletsGridCell* cell = g.bulletsGrid->CellAt({2, 1});
         ASSERT_TRUE(cell && cell->bullet);
         EXPECT_EQ(cell->bullet->level, 6);
     }},
    // 40 cash under a factor of 3.
    {"RewardMultiplier", VideoType::RewardMultiplier,
     [](GameManager& g) {
         GlobalValues::CashPickedByPlayer = 40;
         g.OpenLevelCompletePanel();
         g.levelRewardMultiplier->Multiplier(3);
         g.OnClickMultiplyLevelRewardBtn();
     },
     120, 0, true,
     [](GameManager& g) {
         // The text shows the 40 picked up plus the 120 of the reward, while only the 120 counts
         // as added gold.
         EXPECT_EQ(g.cashEarnedText->text, "160");
         EXPECT_EQ(GlobalValues::CashPickedByPlayer, 10);
         EXPECT_EQ(GlobalValues::LevelsThisSession, 0);
     }},
    {"BulletBtnReward", VideoType::BulletBtnReward, nullptr, 0, 1, false,
     [](GameManager& g) {
         Tesslin::BulletsGridCell* cell = g.bulletsGrid->CellAt({1, 0});
         ASSERT_TRUE(cell && cell->bullet);
         // This bullet has the current spawn level, not the 6 of the two bullet rewards above, and
         // it also counts as a spawn for the missions.
         EXPECT_EQ(cell->bullet->level, Tesslin::MissionsManager::SpawnBulletLevel());
         EXPECT_EQ(g.missionsManager->SpawnBulletCounter(), 1);
     }},
};

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryVideoType, RewardByVideoType, ::testing::ValuesIn(kRewardCases),
                         [](const ::testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.name); });

TEST_F(PanelsRewardsTest, ARewardWithNoLiveGameManagerPaysNothingAndStillRestartsTheTimer) {
    prefs.SetInt("Gold", 0);
    Launch();
    RunFor(0.5f);
    runtime->Destroy(game->gameObject());
    runtime->Frame(1.f / 60.f);
    ASSERT_FALSE(GameManager::instance);
    // A value the timer would not hold after a restart, so that reading 20 at the end proves the
    // payments set it.
    CustomAdsScript::Instance->AdTimeExtra = -3.0;
    Pay(VideoType::BulletBtnReward);
    Pay(VideoType::FreeCoins);
    EXPECT_EQ(Gold(), 0);
    EXPECT_DOUBLE_EQ(CustomAdsScript::Instance->AdTimeExtra, 20.0);
}

TEST_F(PanelsRewardsTest, TheLastOfTwoRequestsIsWhatTheRewardPays) {
    prefs.SetInt("Gold", 0);
    Launch();
    RunFor(2.5f);
    // The panel has to be open first: a paid continue would close it, so its staying open shows
    // that the first request was dropped.
    game->OpenContinuePanel();
    CustomAdsScript* ads = CustomAdsScript::Instance.Get();
    ads->ShowRewardedVideo(VideoType::ContinueLevel, "ContinueLevel");
    ads->ShowRewardedVideo(VideoType::BulletBtnReward, "BulletBtnReward");
    ads->RewardFunction("admob");
    EXPECT_EQ(BulletsOnBoard(), 1);
    EXPECT_TRUE(game->continuePanel->activeSelf()) << "the continue was not the reward";
}

// The level complete panel opens in the frame in which the time left reaches 0, not a frame later.
TEST_F(PanelsRewardsTest, TheCountdownEndsInTheFrameItReachesZero) {
    prefs.SetInt("LevelNumber", 4);
    Launch();
    auto* timer = game->continuePanel->GetComponent<Tesslin::ContinueTimer>();
    ASSERT_NE(timer, nullptr);
    timer->time = 5;
    game->OpenContinuePanel();
    // Quarter seconds add up exactly: 20 frames make 5 s.
    for (int frame = 1; frame <= 19; ++frame)
        runtime->Frame(0.25f);
    // After 19 frames 4.75 s have gone and 0.25 s is left. The text drops the fraction and already
    // reads 0, the image is at 0.25 / 5 = 0.05, and the level has not moved.
    EXPECT_TRUE(game->continuePanel->activeSelf());
    EXPECT_EQ(timer->timerText->text, "0");
    EXPECT_FLOAT_EQ(timer->timerImage->fillAmount(), 0.05f);
    EXPECT_EQ(GameManager::LevelNumber(), 4);
    runtime->Frame(0.25f);
    EXPECT_FALSE(game->continuePanel->activeSelf());
    EXPECT_TRUE(game->levelCompletePanel->activeSelf());
    EXPECT_EQ(GameManager::LevelNumber(), 5);
    EXPECT_EQ(timer->timerText->text, "0");
    EXPECT_FLOAT_EQ(timer->timerImage->fillAmount(), 0.f);
    // Ten more seconds of frames: a countdown that kept firing after its end would push the level
    // past 5.
    for (int frame = 0; frame < 40; ++frame)
        runtime->Frame(0.25f);
    EXPECT_EQ(GameManager::LevelNumber(), 5);
}

// Two obstacles touched in one physics step after the continue was used end the level once: one
// panel, one level more, one win reported; so does a "No thanks" in the frame the countdown ends.
TEST_F(PanelsRewardsTest, TheLevelCompletePanelOpensOncePerLevel) {
    prefs.SetInt("LevelNumber", 4);
    Launch();
    game->chanceTaken = true;
    game->LevelComplete();
    game->LevelComplete();
    EXPECT_TRUE(game->levelCompletePanel->activeSelf());
    EXPECT_EQ(GameManager::LevelNumber(), 5);
    game->NoThanksContinuePanelBtn();
    RunFor(1.f);
    EXPECT_EQ(GameManager::LevelNumber(), 5);
}

}  // namespace
}  // namespace GameTest
