/*
 * Checks the grid as a whole: how many cells it builds and where, which cell gets the video offer,
 * and what it hands over for the run. Most tests save a board, call Launch() to have it restored,
 * then call one grid method and look at the cells and their saved values. The board is scanned
 * along a row first and then upwards, and this order decides where an offer or collected gifts go.
 * LevelsThisSession has to be set before the launch, as the offer is made during it. The last test
 * covers the field names by which scenarios reach these components.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "grid/GridFixture.h"

namespace GridTest {
namespace {

using ::testing::ElementsAre;

// Compares component by component, so a failure names the axis that is off. The tolerance absorbs
// float rounding in positions reached through several transforms.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

struct RowsCase {
    int32_t levelNumber;
    int rows;
};
std::ostream& operator<<(std::ostream& out, const RowsCase& c) { return out << "level " << c.levelNumber; }

// Covers both edges of each range: levels 1 to 5 give 3 rows, 6 to 11 give 4, and from 12 on there
// are 5.
class GridRows : public GridTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(GridRows, TheSavedLevelDecidesTheRowCount) {
    // Written before the launch, because the grid sizes itself while it is being built.
    prefs.SetInt("LevelNumber", GetParam().levelNumber);
    Launch();
    EXPECT_EQ(board.grid->gridSize.y, GetParam().rows);
    EXPECT_EQ(board.grid->gridCells.width(), 5);
    EXPECT_EQ(board.grid->gridCells.height(), GetParam().rows);
    int cells = 0;
    // Counts the slots that really hold a cell; width and height alone would also be right for an
    // array of empty references.
    for (const auto& cell : board.grid->gridCells)
        cells += cell ? 1 : 0;
    EXPECT_EQ(cells, 5 * GetParam().rows);
    // The same number among the children shows that no extra cell hangs under the grid outside the
    // array.
    EXPECT_EQ(board.grid->gameObject()->GetComponentsInChildren<BulletsGridCell>().size(),
              static_cast<std::size_t>(cells));
    // The grid camera shows the whole board, however many rows it has: every cell takes a tap.
    for (int y = 0; y < GetParam().rows; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_TRUE(events().ProbeTap(*Cell(x, y)->gameObject()).reachable()) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Levels, GridRows,
                         ::testing::Values(RowsCase{1, 3}, RowsCase{5, 3}, RowsCase{6, 4}, RowsCase{11, 4},
                                           RowsCase{12, 5}, RowsCase{40, 5}));

TEST_F(GridTest, CellsSitStepByStepAroundTheMiddleColumnAndTheirBulletsRestBesideThem) {
    Launch();
    // Cell size plus spacing, the distance from one cell's centre to the next.
    const float step = 0.5f + 0.02f;
    // The left end of the first row, the middle column, where x comes to 0, and the far corner,
    // where both coordinates are 2 · 0.52 = 1.04.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {4, 2}}) {
        const std::string at = "cell (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        BulletsGridCell* cell = Cell(x, y);
        ExpectNear(cell->transform()->localPosition,
                   {step * static_cast<float>(x - 2), step * static_cast<float>(y), 0.f}, at);
        // The resting place lies in the ground plane: the row goes into z instead of y, and both
        // axes are pulled back by 0.05. For cell (4, 2) that is (0.99, 0, 0.99).
        ExpectNear(cell->PositionInGrid,
                   {step * static_cast<float>(x - 2) - 0.05f, 0.f, step * static_cast<float>(y) - 0.05f}, at);
        EXPECT_EQ(cell->ID, (Vector2Int{x, y}));
        EXPECT_EQ(cell->DragHandlerCamera.Get(), board.camera);
        EXPECT_NEAR(cell->GetComponent<RectTransform>()->size().x, 0.5f, 1e-5f);
        // Rows run along the board's forward direction.
        ExpectNear(cell->transform()->position(), {step * static_cast<float>(x - 2), 0.f, step * static_cast<float>(y)},
                   at);
    }
}

TEST_F(GridTest, AnEvenColumnCountShiftsTheBoardByHalfAColumn) {
    // The column count is changed from the extend hook, which runs before the grid has built its
    // cells; after Launch() it would be too late.
    extend = [this] { board.grid->gridSize.x = 4; };
    Launch();
    ASSERT_EQ(board.grid->gridCells.width(), 4);
    // Half of 4 columns is 2, so the columns run from -2 to 1 steps and the board's middle lies
    // half a step left of zero.
    EXPECT_NEAR(Cell(0, 0)->transform()->localPosition.x, -2 * 0.52f, 1e-5f);
    EXPECT_NEAR(Cell(3, 0)->transform()->localPosition.x, 1 * 0.52f, 1e-5f);
}

// ---- the rewarded-video offer ----

struct OfferCase {
    std::string name;
    int32_t levelsThisSession;
    std::vector<int32_t> saved;  // the saved cells in scan order from (0, 0); the rest are empty
    Vector2Int offer;
};
std::ostream& operator<<(std::ostream& out, const OfferCase& c) { return out << c.name; }

class GridOffer : public GridTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(GridOffer, TheFirstEmptyCellIsOfferedExceptOnTheFirstLevelOfALaunchOrOnAFullBoard) {
    const OfferCase& c = GetParam();
    GlobalValues::LevelsThisSession = c.levelsThisSession;
    // Turns the flat list into cells, five to a row: entry 7 would go to column 7 % 5 = 2 of row 7
    // / 5 = 1.
    for (std::size_t i = 0; i < c.saved.size(); ++i)
        Save(static_cast<int>(i % 5), static_cast<int>(i / 5), c.saved[i]);
    Launch();

    EXPECT_EQ(board.grid->rewardedGiftCell, c.offer);
    int offers = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // kNoCell equals no address on the board, so in the cases without an offer this stays
            // false for all cells.
            const bool offered = Vector2Int{x, y} == c.offer;
            const std::size_t i = static_cast<std::size_t>(y * 5 + x);
            offers += Cell(x, y)->ContainsRewardedVideoAd() ? 1 : 0;
            // The offer is saved as -2 over the 0 that was there, and the other cells must keep
            // their numbers. Cells beyond the end of the list count as 0.
            EXPECT_EQ(Saved(x, y), offered ? -2 : (i < c.saved.size() ? c.saved[i] : 0)) << x << "," << y;
            EXPECT_EQ(Cell(x, y)->timer->enabled(), offered) << x << "," << y;
            // A gift shows its box as well; an offer is the only other cell that does.
            EXPECT_EQ(Shown(Cell(x, y)->m_gift), offered || Saved(x, y) == -1) << x << "," << y;
        }
    EXPECT_EQ(offers, c.offer == BulletsGrid::kNoCell ? 0 : 1);
}

// An offer needs both a level already played since the launch and a free cell. The full board is
// 15 bullets, 5 columns by the 3 rows that the loops above walk through.
INSTANTIATE_TEST_SUITE_P(
    Boards, GridOffer,
    ::testing::Values(OfferCase{"ThreeBulletsInRow0", 1, {1, 1, 1}, {3, 0}}, OfferCase{"EmptyBoard", 2, {}, {0, 0}},
                      // A gift cell is not empty: the offer goes past it.
                      OfferCase{"AGiftBeforeTheFirstEmptyCell", 1, {1, -1, 0}, {2, 0}},
                      OfferCase{"FirstLevelAfterLaunch", 0, {1, 1, 1}, BulletsGrid::kNoCell},
                      OfferCase{"FullBoard", 1, std::vector<int32_t>(15, 1), BulletsGrid::kNoCell}),
    [](const auto& info) { return info.param.name; });

// ---- reading the board for the run ----

TEST_F(GridTest, ReadDataSumsEachColumnAndPicksTheLowestRowBulletOfEachColumnAndOfTheBoard) {
    // Rows are listed from the bottom up: column 2 holds a 3 in row 1 and a 4 in row 2, and row 0
    // is empty.
    SaveBoard({{0, 0, 0, 0, 0}, {0, 0, 3, 0, 5}, {0, 2, 4, 0, 0}});
    Launch();
    // A saved level without a bullet does not ride along.
    Cell(3, 2)->SetCellValue(9);

    ASSERT_TRUE(board.grid->ReadData());
    // A bullet adds three hit points per level, so column 2 sums to 9 + 12 = 21. Column 3 stays at
    // 0 in spite of the 9 saved there, because the sum is taken from bullets and not from saved
    // values.
    EXPECT_THAT(board.grid->ColumnHP, ElementsAre(0, 6, 9 + 12, 0, 15));
    ASSERT_EQ(board.grid->ColumnFirstCells.size(), 5u);
    EXPECT_EQ(board.grid->ColumnFirstCells[0], nullptr);
    EXPECT_EQ(board.grid->ColumnFirstCells[1].Get(), Cell(1, 2));
    EXPECT_EQ(board.grid->ColumnFirstCells[2].Get(), Cell(2, 1));
    EXPECT_EQ(board.grid->ColumnFirstCells[3], nullptr);
    EXPECT_EQ(board.grid->ColumnFirstCells[4].Get(), Cell(4, 1));
    // Row 1 is the lowest row with bullets and holds two, in columns 2 and 4; the lower column
    // wins.
    EXPECT_EQ(board.grid->FirstBullet.Get(), BulletAt(2, 1)->gameObject());
}

TEST_F(GridTest, ReadDataRefusesABoardWithoutBulletsAndLeavesFreshEmptyColumns) {
    SaveBoard({{-1, 0, 0, 0, 0}});
    Launch();
    // Leftovers from an earlier read, with the wrong length too. They must be replaced even when
    // the read reports failure, so that a caller never sees an old board's sums.
    board.grid->ColumnHP = {7, 7};
    EXPECT_FALSE(board.grid->ReadData());
    EXPECT_THAT(board.grid->ColumnHP, ElementsAre(0, 0, 0, 0, 0));
    EXPECT_EQ(board.grid->ColumnFirstCells.size(), 5u);
    EXPECT_EQ(board.grid->FirstBullet, nullptr);
}

// ---- gifts, counting, shot effects ----

TEST_F(GridTest, CollectedGiftsFillTheEmptyCellsInScanOrderAndTheRestAreDropped) {
    SaveBoard({{1, 2, 0, 3, 4}, {5, 6, 7, 0, 8}, {9, 10, 11, 12, 0}});
    Launch();
    // Five gifts meet three empty cells. The counter still goes to 0, so the two that found no
    // place are lost and do not wait for the next board.
    GlobalValues::GiftsPickedByPlayer = 5;
    board.grid->AssignGiftsToEmptyCells();

    EXPECT_EQ(GlobalValues::GiftsPickedByPlayer, 0);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{2, 0}, {3, 1}, {4, 2}}) {
        EXPECT_EQ(Saved(x, y), -1) << x << "," << y;
        EXPECT_TRUE(Cell(x, y)->ContainsGift());
        EXPECT_TRUE(Shown(Cell(x, y)->m_gift));
        EXPECT_FALSE(Shown(Cell(x, y)->m_levelText->gameObject()));
    }
    // A gift takes up its cell, so the board now counts as full.
    EXPECT_EQ(board.grid->GetEmptyCell(), BulletsGrid::kNoCell);
}

TEST_F(GridTest, CountBulletsOfLevelCountsOnlyThatLevelNeverGiftsOrOffers) {
    // The 30 is there to catch a match on the digit 3 instead of on the whole level.
    SaveBoard({{3, -1, 3, -2, 4}, {0, 3, 30, 0, -1}});
    Launch();
    EXPECT_EQ(board.grid->CountBulletsOfLevel(3), 3);
    EXPECT_EQ(board.grid->CountBulletsOfLevel(4), 1);
    EXPECT_EQ(board.grid->CountBulletsOfLevel(5), 0);
}

TEST_F(GridTest, ShootFXShowsTheShotEffectOfTheCellsHoldingABullet) {
    SaveBoard({{2, 0, -1, 0, 6}});
    Launch();
    // Gift cells and empty cells stay dark; the effect goes by the bullet and not by the cell
    // being in use.
    board.grid->ShootFX();
    EXPECT_TRUE(Playing(Cell(0, 0)->shotParticles));
    EXPECT_TRUE(Playing(Cell(4, 0)->shotParticles));
    EXPECT_FALSE(Shown(Cell(1, 0)->shotParticles));
    EXPECT_FALSE(Shown(Cell(2, 0)->shotParticles));
}

// ---- the tutorial's board ----

TEST_F(GridTest, SetupForTutorialLeavesTwoDraggableLevelOneBulletsAndNothingElse) {
    GlobalValues::LevelsThisSession = 1;  // an offer is running at (2, 0) as well
    SaveBoard({{4, 9, 0, -1, 2}, {3, 0, 0, 0, 0}});
    Launch();
    ASSERT_EQ(board.grid->rewardedGiftCell, (Vector2Int{2, 0}));
    // Collected before the reset, because afterwards the cells no longer lead to these bullets.
    std::vector<Ref<Bullet>> restored;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {4, 0}, {0, 1}})
        restored.emplace_back(BulletAt(x, y));

    // Has to undo four kinds of content at once: bullets, a gift, empty cells and a running offer.
    // Cells (0, 0) and (1, 0) held levels 4 and 9, so they also show that old bullets are replaced
    // and not kept.
    board.grid->SetupForTutorial();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool tutorialCell = y == 0 && x < 2;
            EXPECT_EQ(Saved(x, y), tutorialCell ? 1 : 0) << x << "," << y;
            EXPECT_EQ(Cell(x, y)->ContainsBullet(), tutorialCell) << x << "," << y;
            // Dragging is left on for the two tutorial cells alone, so the player has nothing else
            // to move.
            EXPECT_EQ(Cell(x, y)->dragHandler->enabled(), tutorialCell) << x << "," << y;
            EXPECT_FALSE(Shown(Cell(x, y)->m_gift)) << x << "," << y;
        }
    EXPECT_EQ(BulletAt(0, 0)->Level(), 1);
    EXPECT_EQ(BulletAt(1, 0)->Level(), 1);
    EXPECT_EQ(board.grid->rewardedGiftCell, BulletsGrid::kNoCell);
    // The restored bullets are off the board, not lying about in it unsaved.
    for (const Ref<Bullet>& old : restored) {
        // The old bullets must still exist: they are handed back to the pool, inactive, and not
        // destroyed.
        ASSERT_TRUE(old);
        EXPECT_FALSE(old->gameObject()->activeInHierarchy());
        EXPECT_EQ(old->transform()->parent(), pool->transform());
    }
    // The switched-off offer's countdown is over for good: it never empties the tutorial's cells.
    RunFor(20.f);
    EXPECT_EQ(Saved(0, 0), 1);
    EXPECT_EQ(Saved(1, 0), 1);
}

TEST_F(GridTest, AssignBulletToCellPutsTheBulletUnderTheHolderAtItsRestingPlace) {
    Launch();
    Bullet* bullet = game->GetNewBullet(6);
    ASSERT_NE(bullet, nullptr);
    // One call must update the parent, the position, the saved value and the level text together;
    // the checks below take them one at a time.
    board.grid->AssignBulletToCell({3, 1}, bullet);
    EXPECT_EQ(bullet->transform()->parent(), board.bulletsHolder->transform());
    ExpectNear(bullet->transform()->position(), RestingPlace(3, 1), "bullet");
    EXPECT_EQ(Saved(3, 1), 6);
    EXPECT_EQ(Cell(3, 1)->m_levelText->text, "6");
    EXPECT_EQ(board.grid->CountBulletsOfLevel(6), 1);
}

// ---- what the scenario driver reads ----

std::vector<std::string> FieldsOf(Component& component) {
    ListInspector list;
    component.Inspect(list);
    return list.fields;
}

// Scenarios address fields by these strings, so renaming a member without keeping its listed name
// breaks them. The matcher allows further fields and fails when a listed one is gone.
TEST_F(GridTest, TheBoardsComponentsListTheirFieldsUnderTheirOwnNames) {
    SaveBoard({{3, 0, 0, 0, 0}});
    Launch();
    using ::testing::IsSupersetOf;
    EXPECT_THAT(FieldsOf(*board.grid),
                IsSupersetOf({"gridSize", "cellSize", "cellSpacing", "bulletSpacing", "gridCamera", "bulletsHolder",
                              "cellPrefab", "gridCells", "rewardedGiftCell", "ColumnFirstCells", "ColumnHP",
                              "FirstBullet", "GridWidth"}));
    EXPECT_THAT(
        FieldsOf(*Cell(0, 0)),
        IsSupersetOf({"bullet", "m_gift", "m_rect", "timer", "m_levelText", "dragHandler", "giftParticles",
                      "shotParticles", "mergeParticles", "selectParticles", "DragHandlerCamera", "ID", "PositionInGrid",
                      "CellValue", "ContainsBullet", "ContainsGift", "ContainsRewardedVideoAd"}));
    EXPECT_THAT(FieldsOf(*BulletAt(0, 0)),
                IsSupersetOf({"hp", "ap", "damage", "fireSpeed", "distance", "fired", "level", "maxRange", "m_mesh",
                              "m_collider", "spawnAnimation", "hitParticles", "IsInvincible", "Level", "HP", "AP"}));
    EXPECT_THAT(FieldsOf(*Cell(0, 0)->timer), IsSupersetOf({"adTimer", "fillImage", "cell", "currentTimer"}));
    EXPECT_THAT(FieldsOf(*Cell(0, 0)->dragHandler), IsSupersetOf({"m_cell"}));
    EXPECT_THAT(FieldsOf(*bin), IsSupersetOf({"sellParticles", "missionsManager"}));
    EXPECT_THAT(FieldsOf(*pool), IsSupersetOf({"defaultSize"}));

    // A path the way a scenario writes it: BulletsGrid.gridCells[0,0].bullet.level.
    FindInspector cells("gridCells");
    board.grid->Inspect(cells);
    ASSERT_TRUE(cells.field);
    auto cell = cells.field->cell(0, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->getObject(), Cell(0, 0));
}

}  // namespace
}  // namespace GridTest
