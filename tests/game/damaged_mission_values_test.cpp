// The missions' saved values as a damaged preferences file leaves them: each reads within its range,
// is saved so and reported once, and neither pays coins nor takes them for nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/MissionsManager.h"
#include "grid/Bullet.h"
#include "grid/BulletsGrid.h"
#include "grid/BulletsGridCell.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "scenes/GameScenes.h"
#include "scenes/GridTemplates.h"
#include "support/GameplaySceneFixture.h"
#include "support/MergePhaseFixture.h"

namespace GameTest {
namespace {

using Tesslin::MissionsManager;

// One value saved under one key before the level starts. Where saved equals reads the value was in
// range already, and the test then expects no report.
struct SavedRangeCase {
    const char* name;
    const char* key;
    int32_t saved;
    int32_t reads;  // the spawn level, or the target's level or count
};

class SavedRangeTest : public MergePhaseTest, public ::testing::WithParamInterface<SavedRangeCase> {
protected:
    // The spawn level has its own accessor, while the other two keys are the halves of one target:
    // "CM_Level" is its x, and the remaining key, "CM_Target", is its y.
    int32_t Read() const {
        const std::string key = GetParam().key;
        if (key == "SpawnBulletLevel") return MissionsManager::SpawnBulletLevel();
        if (key == "CM_Level") return missions->CollectMissionTarget().x;
        return missions->CollectMissionTarget().y;
    }
};

TEST_P(SavedRangeTest, ADamagedValueReadsWithinItsRangeIsSavedSoAndReportedOnce) {
    const SavedRangeCase& c = GetParam();
    // Without this the level start would put the target back to level 2, count 1, and overwrite
    // the damaged value before it is read.
    SetTutorialDone(true);
    prefs.SetInt(c.key, c.saved);
    Launch();
    EXPECT_EQ(Read(), c.reads);
    // The second reading must give the same value and, by the error count below, must not report
    // again.
    EXPECT_EQ(Read(), c.reads);
    // No case expects -100, so a key that was removed instead of corrected cannot pass.
    EXPECT_EQ(prefs.GetInt(c.key, -100), c.reads);
    std::vector<std::string> errors;
    // Other error lines may be logged during the launch, so the count is limited to reports about
    // saved values.
    for (const std::string& line : ErrorLines())
        if (line.find("saved value") != std::string::npos) errors.push_back(line);
    if (c.saved == c.reads) {
        EXPECT_TRUE(errors.empty()) << errors.front();
        return;
    }
    ASSERT_EQ(errors.size(), 1u);
    // The report has to name the number as it was found, not the corrected one: for the first
    // case, saved value 99 under "SpawnBulletLevel".
    const std::string named = "saved value " + std::to_string(c.saved) + " under \"" + c.key + "\"";
    EXPECT_NE(errors[0].find(named), std::string::npos) << errors[0];
}

// Both levels are held within 1 to 40, so 99 reads as 40 and -5 as 1. The count has just a lower
// bound tested here: 0 and -3 read as 1, but 7 stays 7 although the missions themselves ask for no
// more than 5.
INSTANTIATE_TEST_SUITE_P(Values, SavedRangeTest,
                         ::testing::Values(SavedRangeCase{"SpawnLevelAboveTheTop", "SpawnBulletLevel", 99, 40},
                                           SavedRangeCase{"SpawnLevelNegative", "SpawnBulletLevel", -5, 1},
                                           SavedRangeCase{"SpawnLevelZero", "SpawnBulletLevel", 0, 1},
                                           SavedRangeCase{"SpawnLevelAtTheTop", "SpawnBulletLevel", 40, 40},
                                           SavedRangeCase{"CollectLevelZero", "CM_Level", 0, 1},
                                           SavedRangeCase{"CollectLevelOfOffers", "CM_Level", -2, 1},
                                           SavedRangeCase{"CollectLevelAboveTheTop", "CM_Level", 41, 40},
                                           SavedRangeCase{"CollectCountZero", "CM_Target", 0, 1},
                                           SavedRangeCase{"CollectCountNegative", "CM_Target", -3, 1},
                                           SavedRangeCase{"CollectCountLarge", "CM_Target", 7, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// A damaged target together with a board that must not satisfy it, neither as saved nor as
// corrected.
struct UnpaidCase {
    const char* name;
    int32_t level, count;
    int32_t cellContent;  // what the first five cells hold
};

class DamagedTargetTest : public MergePhaseTest, public ::testing::WithParamInterface<UnpaidCase> {};

// Counting empty cells, gifts or offers as the asked bullets, or a count that any board meets,
// would pay at level start and again at every refresh.
TEST_P(DamagedTargetTest, PaysNothingForABoardWithoutTheAskedBullets) {
    const UnpaidCase& c = GetParam();
    SetTutorialDone(true);
    SaveTarget(c.level, c.count);
    PutBullets(c.cellContent, 5);
    Launch();
    // A payment follows its refresh by a quarter second, so the second run after each refresh
    // gives a wrongly scheduled one ample time to land.
    missions->UpdateCollectMissionsUI();
    RunFor(1.f);
    missions->UpdateCollectMissionsUI();
    RunFor(1.f);
    // No gold was saved beforehand, so -1 instead of an amount shows that no payment wrote a
    // balance.
    EXPECT_EQ(SavedGold(), -1);
    EXPECT_EQ(Played("gold"), 0);
}

// Level 0 with count 1 reads as level 1, count 1, which five empty cells do not meet. Count 0 at
// level 2 reads as one bullet of level 2, and the board holds level 3. Taken literally, each of
// these targets would be met at once.
INSTANTIATE_TEST_SUITE_P(Targets, DamagedTargetTest,
                         ::testing::Values(UnpaidCase{"LevelZeroOverEmptyCells", 0, 1, 0},
                                           UnpaidCase{"LevelOfGiftsOverGifts", -1, 1, -1},
                                           UnpaidCase{"LevelOfOffersOverOffers", -2, 1, -2},
                                           UnpaidCase{"CountZero", 2, 0, 3}, UnpaidCase{"CountNegative", 3, -4, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the spawn button

class SpawnButtonTest : public GameplaySceneFixture {
protected:
    // Entries of gridCells may be null and are skipped, as are cells holding something other than
    // a bullet.
    int Bullets() const {
        int n = 0;
        for (const auto& cell : game->bulletsGrid->gridCells)
            if (cell && cell->ContainsBullet()) ++n;
        return n;
    }
};

// The price is the label's text, and goldAfter is what remains of the 5000 coins each case starts
// with.
struct SpawnCase {
    const char* name;
    int32_t savedLevel;
    const char* price;
    int32_t goldAfter;
    int32_t bulletLevel;
};

class SpawnLevelTest : public SpawnButtonTest, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(SpawnLevelTest, ADamagedSpawnLevelBuysABulletOfTheLevelItReadsAs) {
    const SpawnCase& c = GetParam();
    prefs.SetInt("SpawnBulletLevel", c.savedLevel);
    // Enough for the dearest case, so a purchase cannot fail for want of coins.
    prefs.SetInt("Gold", 5000);
    Launch();
    EXPECT_EQ(game->missionsManager->spawnPrice->text, c.price);
    game->SpawnBulletBtn();
    EXPECT_EQ(prefs.GetInt("Gold", -1), c.goldAfter);
    Tesslin::BulletsGridCell* first = game->bulletsGrid->CellAt({0, 0});
    // An assertion that stops the test, because the next line goes through the cell's bullet.
    ASSERT_TRUE(first->ContainsBullet());
    EXPECT_EQ(first->bullet->Level(), c.bulletLevel);
    EXPECT_EQ(Bullets(), 1);
}

// The price is a hundred per level. A saved 99 reads as level 40, costs 4000 and leaves 1000 of
// 5000; -3 and 0 read as level 1, cost 100 and leave 4900.
INSTANTIATE_TEST_SUITE_P(Levels, SpawnLevelTest,
                         ::testing::Values(SpawnCase{"AboveTheTop", 99, "4000", 1000, 40},
                                           SpawnCase{"Negative", -3, "100", 4900, 1},
                                           SpawnCase{"Zero", 0, "100", 4900, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 500 coins cover the level 1 price of 100, so the missing bullet is the one reason for the
// purchase to fail. Coins and counter must therefore change after the bullet is placed, or be left
// alone when it is not.
TEST_F(SpawnButtonTest, APurchaseThatPlacesNoBulletTakesNoCoinsAndCountsNoPurchase) {
    prefs.SetInt("Gold", 500);
    Launch();
    // A template that makes no bullet: the purchase finds an empty cell but has nothing to put there.
    Resources::Register<Template>(
        Tesslin::Bullet::TemplatePath(1),
        Template{"Bullet (1)", [](Transform* parent) { return GameObject::Create("Dud", parent); }});
    // The template is replaced after the launch and before this call, so the level itself starts
    // normally and just the purchase meets the object without a bullet.
    game->SpawnBulletBtn();
    EXPECT_EQ(prefs.GetInt("Gold", -1), 500);
    EXPECT_EQ(prefs.GetInt("SpawnBulletCounter", 0), 0);
    EXPECT_EQ(Bullets(), 0);
}

}  // namespace
}  // namespace GameTest
