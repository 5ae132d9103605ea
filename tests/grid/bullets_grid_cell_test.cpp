/*
 * Follows a single board cell through its saved value: 0 is empty, 1 to 40 is a bullet's level, -1
 * a gift and -2 a rewarded-video offer. Tests write values before Launch(), which restores the
 * cells from them, and then compare the saved number with the bullet, gift box, level text and
 * timer on show. Transfers, taps, the countdown and a watched video change both together, and the
 * checks are there to catch the two drifting apart. An offer made by the grid itself needs
 * LevelsThisSession above zero at launch, and its reward goes through the grid's rewardedGiftCell.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <set>
#include <string>

#include "grid/GridFixture.h"
#include "mediation/CustomAdsScript.h"

namespace GridTest {
namespace {

// The key is the name a cell saves under, so its exact spelling, with the space before the colon
// and the one after the comma, decides whether an existing board is found again.
TEST(BulletsGridCellKey, IsTheCellAddressInParenthesesAfterTheFixedPrefix) {
    EXPECT_EQ(BulletsGridCell::KeyOf({2, 0}), "BulletGridCell :(2, 0)");
    EXPECT_EQ(BulletsGridCell::KeyOf({4, 12}), "BulletGridCell :(4, 12)");
}

// ---- restoring the saved board ----

struct RestoreCase {
    // Also becomes part of the test's name, where GoogleTest accepts letters, digits and
    // underscores and needs each name to be unique.
    std::string name;
    int32_t saved;
    int32_t bulletLevel;  // 0: no bullet
    bool gift, offer, levelTextShown;
};
std::ostream& operator<<(std::ostream& out, const RestoreCase& c) { return out << c.name; }

class CellRestore : public GridTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(CellRestore, ACellBringsBackWhatItSaved) {
    const RestoreCase& c = GetParam();
    // Must come before Launch(), because the cell reads its saved value while the board is being
    // built.
    Save(2, 1, c.saved);
    Launch();
    BulletsGridCell* cell = Cell(2, 1);
    EXPECT_EQ(Saved(2, 1), c.saved);
    // Stops the test on a mismatch, since the block below reads through the cell's bullet.
    ASSERT_EQ(cell->ContainsBullet(), c.bulletLevel > 0);
    if (c.bulletLevel > 0) {
        EXPECT_EQ(cell->bullet->Level(), c.bulletLevel);
        EXPECT_EQ(cell->m_levelText->text, std::to_string(c.bulletLevel));
        // Restored without the spawn animation.
        EXPECT_FALSE(cell->bullet->spawnAnimation->isPlaying());
        EXPECT_NEAR(Vector3::Distance(cell->bullet->transform()->position(), RestingPlace(2, 1)), 0.f, 1e-5f);
    }
    EXPECT_EQ(cell->ContainsGift(), c.gift);
    EXPECT_EQ(cell->ContainsRewardedVideoAd(), c.offer);
    // Gift and offer share one box object; the running timer is what sets the offer apart.
    EXPECT_EQ(Shown(cell->m_gift), c.gift || c.offer);
    EXPECT_EQ(cell->timer->enabled(), c.offer);
    // An empty cell keeps its level text on show, while a gift or an offer hides it.
    EXPECT_EQ(Shown(cell->m_levelText->gameObject()), c.levelTextShown);
}

INSTANTIATE_TEST_SUITE_P(SavedValues, CellRestore,
                         ::testing::Values(RestoreCase{"Empty", 0, 0, false, false, true},
                                           RestoreCase{"Level5", 5, 5, false, false, true},
                                           RestoreCase{"Level40", 40, 40, false, false, true},
                                           RestoreCase{"Gift", -1, 0, true, false, false},
                                           RestoreCase{"Offer", -2, 0, false, true, false}),
                         [](const auto& info) { return info.param.name; });

// Values outside -2 to 40. 41 and -3 lie directly beyond the two ends, and the INT limits would
// expose arithmetic done before the range check.
class CorruptCell : public GridTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(CorruptCell, AValueNoCellCanHoldIsPlayedAsEmptySavedAsZeroAndReportedOnce) {
    Save(3, 2, GetParam());
    Launch();
    BulletsGridCell* cell = Cell(3, 2);
    EXPECT_FALSE(cell->ContainsBullet());
    EXPECT_EQ(cell->CellValue(), 0);
    EXPECT_EQ(Saved(3, 2), 0);
    EXPECT_EQ(board.grid->CountBulletsOfLevel(GetParam()), 0);
    // Reads go on as for any empty cell, with no more error lines.
    EXPECT_EQ(cell->CellValue(), 0);
    // The line is counted after several reads of the value. Because the corrupt number was
    // replaced by 0 in the save, later reads find nothing to report.
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(log.Contains("BulletGridCell :(3, 2)"));
    EXPECT_TRUE(log.Contains(std::to_string(GetParam())));

    // And the board plays on: the cell takes a bullet like any empty one.
    game->SpawnBulletInCell({3, 2}, 4, false);
    EXPECT_EQ(Saved(3, 2), 4);
}

INSTANTIATE_TEST_SUITE_P(Values, CorruptCell, ::testing::Values(41, -3, 1000, INT_MIN, INT_MAX));

// ---- move or merge ----

struct TransferCase {
    std::string name;
    int32_t source, target;
    // What both cells have saved afterwards. Two bullets of level 7 leave 0 and 8, while 7 dropped
    // on 6 leaves both numbers as they were.
    int32_t sourceAfter, targetAfter;
};
std::ostream& operator<<(std::ostream& out, const TransferCase& c) { return out << c.name; }

class Transfer : public GridTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(Transfer, MovesOntoAnEmptyCellMergesEqualLevelsAndOtherwiseChangesNothing) {
    const TransferCase& c = GetParam();
    // The inner lists are rows, so the source lands in cell (0, 0) and the target in (1, 1). The
    // level 1 bullets around them never match a case's source or target.
    SaveBoard({{c.source, 1, 1, 1, 1}, {1, c.target, 1, 1, 1}});
    Launch();
    BulletsGridCell* from = Cell(0, 0);
    BulletsGridCell* to = Cell(1, 1);
    ASSERT_EQ(to->CellValue(), c.target);
    // Both bullets are remembered before the transfer, because the cells' own references change
    // with it and the old bullets are still checked afterwards.
    Ref<Bullet> moving = from->bullet;
    Ref<Bullet> resting = to->bullet;

    // Called on the receiving cell, with the giving cell as its argument.
    to->TransferBullet(from);
    Frames(1);

    EXPECT_EQ(Saved(0, 0), c.sourceAfter);
    EXPECT_EQ(Saved(1, 1), c.targetAfter);
    // The check on the target's level separates a merge from a move: a level 1 bullet moved onto
    // an empty cell would also end at 0 + 1.
    const bool merged = c.targetAfter == c.target + 1 && c.target > 0;
    const bool moved = c.target == 0;
    if (moved) {
        EXPECT_EQ(to->bullet, moving);
        EXPECT_FALSE(from->ContainsBullet());
        EXPECT_NEAR(Vector3::Distance(moving->transform()->position(), RestingPlace(1, 1)), 0.f, 1e-5f);
        EXPECT_EQ(to->m_levelText->text, std::to_string(c.source));
        EXPECT_EQ(from->m_levelText->text, "0");
    } else if (merged) {
        ASSERT_TRUE(to->ContainsBullet());
        // A merge leaves neither of the two old bullets in the cell but a third one, which is why
        // it plays the spawn animation.
        EXPECT_NE(to->bullet, moving);
        EXPECT_NE(to->bullet, resting);
        EXPECT_EQ(to->bullet->Level(), c.target + 1);
        EXPECT_TRUE(to->bullet->spawnAnimation->isPlaying());
        EXPECT_TRUE(Playing(to->mergeParticles));
        EXPECT_FALSE(from->ContainsBullet());
        // The two merged bullets are off the board.
        for (const Ref<Bullet>& gone : {moving, resting}) {
            EXPECT_FALSE(gone->gameObject()->activeInHierarchy());
            EXPECT_EQ(gone->transform()->parent(), pool->transform());
        }
        // A merge to a level above the rest of the board also raises the stored highest level,
        // from which later gifts are worked out.
        EXPECT_EQ(GlobalValues::HighestBulletInGrid, c.target + 1);
    } else {
        EXPECT_EQ(from->bullet, moving);
        EXPECT_EQ(to->bullet, resting);
        EXPECT_FALSE(Shown(to->mergeParticles));
        EXPECT_TRUE(moving->gameObject()->activeInHierarchy());
    }
}

// 39 on 39 reaches the top level of 40, and 40 on 40 is refused because no level lies above it.
// Gifts and offers turn a bullet away, so their cells count as occupied.
INSTANTIATE_TEST_SUITE_P(
    Cases, Transfer,
    ::testing::Values(TransferCase{"Level3OntoEmpty", 3, 0, 0, 3}, TransferCase{"Level7OntoLevel7", 7, 7, 0, 8},
                      TransferCase{"Level39OntoLevel39", 39, 39, 0, 40}, TransferCase{"Level7OntoLevel6", 7, 6, 7, 6},
                      TransferCase{"Level40OntoLevel40", 40, 40, 40, 40}, TransferCase{"Level7OntoGift", 7, -1, 7, -1},
                      TransferCase{"Level7OntoOffer", 7, -2, 7, -2}),
    [](const auto& info) { return info.param.name; });

// ---- the countdown of an offer ----

TEST_F(GridTest, TheCountdownRingEmptiesAndTurnsTheOfferBackIntoAnEmptyCell) {
    // With a level already played in this session, the launch puts an offer on the first empty
    // cell, here (0, 0).
    GlobalValues::LevelsThisSession = 1;
    Launch();
    BulletsGridCell* cell = Cell(0, 0);
    ASSERT_TRUE(cell->ContainsRewardedVideoAd());
    ImageFillTimer* timer = cell->timer.Get();
    const float duration = timer->adTimer;
    // The steps below stop 0.1 seconds before the end and then run 0.1 seconds past it; a very
    // short countdown would leave no room for that.
    ASSERT_GT(duration, 1.f);
    EXPECT_TRUE(Shown(timer->fillImage->gameObject()));

    RunFor(duration / 2.f);
    EXPECT_NEAR(timer->fillImage->fillAmount(), 0.5f, 0.02f);
    RunFor(duration / 2.f - 0.1f);
    EXPECT_EQ(Saved(0, 0), -2);
    EXPECT_GT(timer->fillImage->fillAmount(), 0.f);

    RunFor(0.2f);
    EXPECT_EQ(Saved(0, 0), 0);
    EXPECT_FALSE(timer->enabled());
    EXPECT_FALSE(Shown(timer->fillImage->gameObject()));
    EXPECT_FALSE(Shown(cell->m_gift));
    EXPECT_TRUE(Shown(cell->m_levelText->gameObject()));
    // The grid has to forget the cell as well, or a video finished later would still pay into it.
    EXPECT_EQ(board.grid->rewardedGiftCell, BulletsGrid::kNoCell);
    EXPECT_EQ(board.grid->GetEmptyCell(), (Vector2Int{0, 0}));
}

TEST_F(GridTest, AFiveSecondRingRunsOutAboutFiveSecondsAfterItIsSwitchedOn) {
    Launch();
    BulletsGridCell* cell = Cell(4, 2);
    // Set before the conversion, which switches the timer on and starts the count from this
    // length. 4.9 seconds then fall just short of the end and 5.1 just beyond it.
    cell->timer->adTimer = 5.f;
    cell->ConvertToRewardedVideoAd();
    RunFor(4.9f);
    EXPECT_TRUE(cell->ContainsRewardedVideoAd());
    RunFor(0.2f);
    EXPECT_EQ(Saved(4, 2), 0);
}

TEST_F(GridTest, AnOfferStillCountingDownWhenTheSceneUnloadsIsSavedEmpty) {
    GlobalValues::LevelsThisSession = 1;
    Launch();
    ASSERT_EQ(Saved(0, 0), -2);
    // Leaving the scene clears the saved -2, so the offer does not come back on the next board. A
    // killed run gets no such chance, which a later test covers.
    runtime->LoadScene(1);
    Frames(1);
    EXPECT_EQ(Saved(0, 0), 0);
}

// ---- taking the offer ----

class OfferTaken : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        // The ads object is created during Launch(), so ads stays null until a test has called it.
        extend = [this] { ads = GameObject::Create("Ads")->AddComponent<QuorvelMediation::CustomAdsScript>(); };
    }
    QuorvelMediation::CustomAdsScript* ads = nullptr;
};

TEST_F(OfferTaken, TappingTheOfferAsksForTheBulletGiftVideo) {
    GlobalValues::LevelsThisSession = 1;
    SaveBoard({{5, 0, 0, 0, 0}});
    Launch();
    ASSERT_TRUE(Cell(1, 0)->ContainsRewardedVideoAd());
    Tap(Centre(0, 0));  // a bullet: nothing
    Tap(Centre(2, 0));  // empty: nothing
    EXPECT_EQ(ads->rewardedRequests, 0);

    Tap(Centre(1, 0));
    EXPECT_EQ(ads->rewardedRequests, 1);
    EXPECT_EQ(ads->videoType, QuorvelMediation::VideoType::BulletGiftReward);
    EXPECT_EQ(ads->EventTextToSend, "BulletGiftReward");
    // A tap merely asks for the video. The offer stays in its cell until AssignRewardedGift() pays
    // it out or the countdown ends.
    EXPECT_TRUE(Cell(1, 0)->ContainsRewardedVideoAd());
}

struct GiftLevelCase {
    int32_t highest, level;
};
class WatchedOffer : public OfferTaken, public ::testing::WithParamInterface<GiftLevelCase> {};

TEST_P(WatchedOffer, AWatchedVideoPutsABulletOneBelowTheHighestIntoTheOfferCell) {
    GlobalValues::LevelsThisSession = 1;
    Launch();
    BulletsGridCell* cell = Cell(0, 0);
    ASSERT_EQ(board.grid->rewardedGiftCell, (Vector2Int{0, 0}));
    // Set after the launch, so that reading the board cannot alter the number the reward is worked
    // out from. A highest level of 9 gives a bullet of 8.
    GlobalValues::HighestBulletInGrid = GetParam().highest;

    board.grid->AssignRewardedGift();
    EXPECT_EQ(board.grid->rewardedGiftCell, BulletsGrid::kNoCell);
    ASSERT_TRUE(cell->ContainsBullet());
    EXPECT_EQ(cell->bullet->Level(), GetParam().level);
    EXPECT_EQ(Saved(0, 0), GetParam().level);
    EXPECT_FALSE(cell->timer->enabled());
    EXPECT_FALSE(Shown(cell->m_gift));
    EXPECT_TRUE(Playing(cell->giftParticles));
    Frames(1);
    EXPECT_TRUE(cell->bullet->spawnAnimation->isPlaying());
    // The countdown is over: it never takes the bullet's saved level away.
    RunFor(cell->timer->adTimer + 1.f);
    EXPECT_EQ(Saved(0, 0), GetParam().level);
}

// The reward never drops below level 1: a highest level of 1 or 0 would give 0 or -1 by plain
// subtraction, and both mean something other than a bullet in a cell.
INSTANTIATE_TEST_SUITE_P(Highest, WatchedOffer,
                         ::testing::Values(GiftLevelCase{9, 8}, GiftLevelCase{2, 1}, GiftLevelCase{1, 1},
                                           GiftLevelCase{0, 1}));

TEST_F(OfferTaken, AVideoFinishedAfterTheCountdownGivesNothing) {
    GlobalValues::LevelsThisSession = 1;
    Launch();
    RunFor(Cell(0, 0)->timer->adTimer + 0.5f);
    ASSERT_EQ(Saved(0, 0), 0);
    // The countdown has already cleared the cell the grid remembered, so there is nowhere left to
    // put the bullet.
    board.grid->AssignRewardedGift();
    EXPECT_FALSE(Cell(0, 0)->ContainsBullet());
    EXPECT_EQ(Saved(0, 0), 0);
}

TEST_F(OfferTaken, AnOfferLeftByARunThatWasKilledIsOfferedAgainAndItsVideoPays) {
    Save(3, 1, -2);
    GlobalValues::LevelsThisSession = 0;  // a fresh launch: the grid offers nothing itself
    // No bullet is saved on this board, so the 6 has to outlast the launch; it gives the level 6 -
    // 1 = 5 at the end.
    GlobalValues::HighestBulletInGrid = 6;
    Launch();
    BulletsGridCell* cell = Cell(3, 1);
    ASSERT_TRUE(cell->ContainsRewardedVideoAd());
    EXPECT_TRUE(cell->timer->enabled());
    // The count starts again from its full length and does not resume where the killed run left
    // it; the tolerance covers the time spent launching.
    EXPECT_NEAR(cell->timer->currentTimer, cell->timer->adTimer, 0.1f);
    // The grid must take over the restored cell as its own offer, because AssignRewardedGift()
    // pays into this address.
    EXPECT_EQ(board.grid->rewardedGiftCell, (Vector2Int{3, 1}));

    Tap(Centre(3, 1));
    ASSERT_EQ(ads->rewardedRequests, 1);
    board.grid->AssignRewardedGift();
    ASSERT_TRUE(cell->ContainsBullet());
    EXPECT_EQ(cell->bullet->Level(), 5);
}

// ---- gifts ----

TEST_F(GridTest, TappingAGiftOpensItIntoABulletOfARandomLevel) {
    prefs.SetInt("SpawnBulletLevel", 3);
    SaveBoard({{17, -1, 0, 0, 0}});
    Launch();
    ASSERT_EQ(GlobalValues::HighestBulletInGrid, 17);
    BulletsGridCell* cell = Cell(1, 0);

    Tap(Centre(1, 0));
    ASSERT_TRUE(cell->ContainsBullet());
    const int32_t level = cell->bullet->Level();
    EXPECT_GE(level, 3);
    // The highest level, 17, rounds down to 15, and the draw stays below that, so 14 is the top.
    EXPECT_LE(level, 14);
    EXPECT_EQ(Saved(1, 0), level);
    EXPECT_FALSE(Shown(cell->m_gift));
    EXPECT_TRUE(Shown(cell->m_levelText->gameObject()));
    EXPECT_EQ(cell->m_levelText->text, std::to_string(level));
    EXPECT_TRUE(Playing(cell->giftParticles));

    // A second tap finds a bullet and does nothing.
    Ref<Bullet> opened = cell->bullet;
    Tap(Centre(1, 0));
    EXPECT_EQ(cell->bullet, opened);
}

// The gift's level is drawn from the spawn level up to below the highest level rounded down to
// fives; a few thousand draws reach both ends and never pass them.
struct RandomGiftCase {
    int32_t spawnLevel, highest;
    int32_t lowest, highestDrawn;
};
std::ostream& operator<<(std::ostream& out, const RandomGiftCase& c) {
    return out << "spawn " << c.spawnLevel << ", highest " << c.highest;
}

class GiftLevels : public GridTest, public ::testing::WithParamInterface<RandomGiftCase> {};

TEST_P(GiftLevels, ReachBothEndsOfTheRangeAndNothingBeyond) {
    const RandomGiftCase& c = GetParam();
    prefs.SetInt("SpawnBulletLevel", c.spawnLevel);
    Launch();
    GlobalValues::HighestBulletInGrid = c.highest;
    std::set<int32_t> drawn;
    for (int i = 0; i < 4000; ++i)
        drawn.insert(game->RandomBullet());
    // Needed before the next lines, since reading through begin() or rbegin() of an empty set is
    // undefined.
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(*drawn.begin(), c.lowest);
    EXPECT_EQ(*drawn.rbegin(), c.highestDrawn);
    // The set drops duplicates, so its size is the number of different levels drawn. For 3 to 14
    // it must be 14 - 3 + 1 = 12, which rules out gaps between the two ends.
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(c.highestDrawn - c.lowest + 1)) << "every level between";
}

// 20 and 10 are already multiples of five and stay as they are, giving tops of 19 and 9. With 5
// and 9 the limit rounds down to 5, which leaves nothing between it and the spawn level.
INSTANTIATE_TEST_SUITE_P(Ranges, GiftLevels,
                         ::testing::Values(RandomGiftCase{3, 17, 3, 14}, RandomGiftCase{1, 20, 1, 19},
                                           RandomGiftCase{6, 10, 6, 9},
                                           // Nothing to draw from above the spawn level: the spawn level itself.
                                           RandomGiftCase{5, 9, 5, 5}));

}  // namespace
}  // namespace GridTest
