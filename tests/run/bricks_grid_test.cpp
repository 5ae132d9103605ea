/*
 * Generates a track from a saved board and a seed, then inspects what was placed: path tiles,
 * finish line, brick points and positions, gifts, invincible bullets and boosters. The tests save
 * the board before launching, change the global highest bullet only between launching and
 * generating, and read the results from the grid's cells and the board's column data afterwards.
 * Row count follows the highest bullet, while brick points come out of the board's column totals,
 * so a test can set the two independently. Parameterised cases cover the track's length, and
 * repeated launches cover what depends on the seed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "run/FireRateBooster.h"
#include "run/TrackFixture.h"
#include "scenes/TrackLayout.h"

namespace RunTest {
namespace {

namespace L = Scenes::TrackLayout;

// ---- rows, tiles and what stands behind them ----

struct RowsCase {
    // The cases below fit rows = 10 * (highestBullet / 4 + 1) in integer division: 3 gives 10, 4
    // gives 20, 11 gives 30 and 40 gives 110. The pairs 3 and 4, and 8 and 11, pin the edges of a
    // step.
    int32_t highestBullet;
    // The tile counts fit rows / 5 + 1, so 20 rows need 5 tiles.
    int32_t rows, tiles;
    // With tiles 3.5 long, the finish line is half a tile past the last tile's position and the
    // next section a whole one: 5 tiles end at 17.5, giving 19.25 and 21.
    float finishZ, nextSectionZ;  // the finish line's z, and the next section's z beyond the section's origin
};
// gtest uses this to name the parameter in its messages; without it a struct is printed as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const RowsCase& c) { return out << "highest " << c.highestBullet; }

class RowsByHighestBullet : public TrackTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(RowsByHighestBullet, RowsTilesFinishLineGunsAndNextSectionFollowTheHighestBullet) {
    const RowsCase& c = GetParam();
    SaveBoard({{1, 1, 1, 1, 1}});
    LaunchWithSeed(1);
    GameObject* guns = GameObject::Create("GunsHolder");
    // An x and y that differ from zero and from each other, so a generator that reset or swapped
    // them would be noticed; z has to change.
    guns->transform()->SetPosition({0.4f, 0.7f, -3.f});
    grid->gunsHolder = guns;
    GlobalValues::HighestBulletInGrid = c.highestBullet;
    Generate();

    EXPECT_EQ(grid->gridSize, (Vector2Int{5, c.rows}));
    std::vector<float> tileZ;
    for (Transform* child : grid->bricksSection->transform()->children())
        if (child->gameObject()->name == "PathTile") tileZ.push_back(child->localPosition.z);
    // Stops the test here on a wrong count, because the loop below indexes tileZ up to c.tiles.
    // The positions are compared in child order, so the tiles must also be created from near to
    // far.
    ASSERT_EQ(static_cast<int32_t>(tileZ.size()), c.tiles);
    for (int32_t k = 1; k <= c.tiles; ++k)
        EXPECT_FLOAT_EQ(tileZ[static_cast<std::size_t>(k - 1)], 3.5f * static_cast<float>(k));
    EXPECT_FLOAT_EQ(grid->finishLine->transform()->localPosition.z, c.finishZ);
    EXPECT_FLOAT_EQ(grid->nextSection->transform()->localPosition.z - grid->bricksSection->transform()->localPosition.z,
                    c.nextSectionZ);
    // The guns keep their world x and y and stand one unit behind the finish line.
    const Vector3 at = guns->transform()->position();
    EXPECT_FLOAT_EQ(at.x, 0.4f);
    EXPECT_FLOAT_EQ(at.y, 0.7f);
    EXPECT_FLOAT_EQ(at.z, grid->finishLine->transform()->position().z + 1.f);
}

INSTANTIATE_TEST_SUITE_P(Levels, RowsByHighestBullet,
                         ::testing::Values(RowsCase{1, 10, 3, 12.25f, 14.f}, RowsCase{3, 10, 3, 12.25f, 14.f},
                                           RowsCase{4, 20, 5, 19.25f, 21.f}, RowsCase{5, 20, 5, 19.25f, 21.f},
                                           RowsCase{8, 30, 7, 26.25f, 28.f}, RowsCase{11, 30, 7, 26.25f, 28.f},
                                           RowsCase{40, 110, 23, 82.25f, 84.f}));

// ---- column sums ----

TEST_F(TrackTest, WeakColumnsAreRaisedToTwiceTheRowsAndTheirBricksCarryExactlyThat) {
    // Two level-1 bullets (6 points) per column, highest bullet 3: 10 rows, 20 points per column.
    SaveBoard({{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}});
    LaunchWithSeed(7);
    // Set after the launch and before generating, so the 10 rows do not depend on the levels saved
    // on the board.
    GlobalValues::HighestBulletInGrid = 3;
    Generate();
    // The generator works on the board's own totals, which it uses up.
    EXPECT_EQ(grid->bulletsColumnHP, &board->ColumnHP);
    // Each column has 6 points for 10 bricks, too few for one point each. It is raised to 2 * 10 =
    // 20, spread as values from 1 to 9, and drained to exactly 0, so no point is lost or paid
    // twice.
    for (int x = 0; x < 5; ++x) {
        int32_t sum = 0;
        for (Brick* brick : Column(x)) {
            ASSERT_NE(brick, nullptr);
            EXPECT_GE(brick->hp, 1);
            EXPECT_LE(brick->hp, 9);
            sum += brick->hp;
        }
        EXPECT_EQ(sum, 20) << "column " << x;
        EXPECT_EQ(board->ColumnHP[static_cast<std::size_t>(x)], 0) << "column " << x;
    }
    EXPECT_EQ(LogLinesWith("Cell Error Value"), 0);
}

TEST_F(TrackTest, AColumnWithMorePointsThanItsRowsCanHoldIsClampedAndLogged) {
    // Three level-20 bullets in column 0 (180 points) over 10 rows: every draw is far above 9.
    SaveBoard({{20, 1, 0, 0, 0}, {20, 0, 0, 0, 0}, {20, 0, 0, 0, 0}});
    LaunchWithSeed(3);
    GlobalValues::HighestBulletInGrid = 1;
    Generate();
    for (Brick* brick : Column(0))
        EXPECT_EQ(brick->hp, 9);
    // Only the clamped value is taken from the total: ten bricks of 9 use 90 of the 180 points and
    // leave 90. Subtracting the drawn values instead would give another remainder.
    EXPECT_EQ(board->ColumnHP[0], 180 - 10 * 9);
    EXPECT_EQ(LogLinesWith("Cell Error Value: "), 10);
    EXPECT_EQ(LogLinesWith("Cell Value Fixed: 9"), 10);
    // Every line pair is the drawn value, then the clamped one.
    std::vector<std::string> lines;
    for (const auto& line : log.Lines())
        if (line.text.find("Cell ") != std::string::npos) lines.push_back(line.text);
    // Ten bricks log two lines each. The size is asserted first because the next lines index into
    // the vector.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_THAT(lines[0], ::testing::MatchesRegex(".*Cell Error Value: [0-9]+"));
    EXPECT_THAT(lines[1], ::testing::HasSubstr("Cell Value Fixed: 9"));
    // The other columns are untouched by column 0's clamps.
    for (int x = 1; x < 5; ++x)
        EXPECT_EQ(board->ColumnHP[static_cast<std::size_t>(x)], 0);
}

// ---- placement, gifts and shuffling ----

TEST_F(TrackTest, BricksStandInTheirColumnsAndTheShuffleOnlyReordersRowsWithinAColumn) {
    SaveBoard({{3, 2, 1, 4, 2}});
    LaunchWithSeed(11);
    Generate();
    const float columnStep = L::kBrickColumnStep, rowStep = L::kBrickRowStep;
    // Guards against a shuffle that does nothing, which would pass the sorted comparison below
    // just as well.
    bool anyMoved = false;
    for (int x = 0; x < 5; ++x) {
        std::vector<float> rowsZ;
        for (int y = 0; y < grid->gridSize.y; ++y) {
            Transform* t = grid->gridCells(x, y)->transform();
            EXPECT_EQ(t->parent(), grid->bricksParent->transform());
            // Columns are centred on the middle one: column 0 stands two steps to the left, column
            // 2 at x 0 and column 4 two steps to the right.
            EXPECT_FLOAT_EQ(t->localPosition.x, columnStep * static_cast<float>(x - 2));
            EXPECT_FLOAT_EQ(t->localPosition.y, L::kBrickSpacing.y);
            EXPECT_EQ(t->localScale, L::kBrickCellSize);
            rowsZ.push_back(t->localPosition.z);
            if (std::abs(t->localPosition.z - rowStep * static_cast<float>(y)) > 1e-4f) anyMoved = true;
        }
        // Once sorted, the z values must be exactly 0, 1, 2 and so on row steps. Two bricks in one
        // row, or a gap, would break the sequence, so the column is proved to be a permutation of
        // its rows.
        std::sort(rowsZ.begin(), rowsZ.end());
        for (int y = 0; y < grid->gridSize.y; ++y)
            EXPECT_NEAR(rowsZ[static_cast<std::size_t>(y)], rowStep * static_cast<float>(y), 1e-4f) << "column " << x;
    }
    EXPECT_TRUE(anyMoved);
}

TEST_F(TrackTest, TheFirstBricksInScanOrderBecomeGiftsBetweenTheLimits) {
    SaveBoard({{3, 2, 1, 4, 2}});
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        LaunchWithSeed(seed);
        Generate();
        int gifts = 0, giftsAfterAPlainBrick = 0;
        bool plainSeen = false;
        // Walks row by row with x innermost, the order in which gifts are handed out. Gifts must
        // form one unbroken run from cell (0, 0): eight of them fill row 0 and the first three
        // cells of row 1. Swapping the loops would report gifts after plain bricks.
        for (int y = 0; y < grid->gridSize.y; ++y)
            for (int x = 0; x < 5; ++x) {
                Brick* brick = BrickAt(x, y);
                if (!brick->isGift) {
                    plainSeen = true;
                    continue;
                }
                ++gifts;
                if (plainSeen) ++giftsAfterAPlainBrick;
                EXPECT_TRUE(Shown(brick->m_gift));
                EXPECT_FALSE(Shown(brick->m_mesh));
                // A gift hides its brick mesh but keeps its collider, since it still has to be hit
                // to be picked up.
                EXPECT_TRUE(brick->m_collider->enabled());
            }
        EXPECT_GE(gifts, 3) << "seed " << seed;
        EXPECT_LE(gifts, 8) << "seed " << seed;
        EXPECT_EQ(giftsAfterAPlainBrick, 0) << "seed " << seed;
    }
}

// ---- invincible bullets ----

TEST_F(TrackTest, WhileTheHighestBulletIsAtMostFourEveryColumnBreaksThrough) {
    // The saved board lists rows, each with five columns. Column 2 is empty, and column 4 holds
    // two bullets, so its second one can be checked as well.
    SaveBoard({{1, 2, 0, 4, 3}, {0, 0, 0, 0, 1}});
    LaunchWithSeed(5);
    Generate();
    for (int x : {0, 1, 3, 4})
        EXPECT_TRUE(board->ColumnFirstCells[static_cast<std::size_t>(x)]->bullet->IsInvincible()) << "column " << x;
    // Only the first bullet of a column; a column without bullets has nothing to set.
    EXPECT_FALSE(board->CellAt({4, 1})->bullet->IsInvincible());
    EXPECT_FALSE(board->ColumnFirstCells[2]);
}

TEST_F(TrackTest, AboveFourTheStrongestColumnAlwaysBreaksThroughAndOthersByChance) {
    // Column 3 is the strongest (two bullets); columns 0 and 1 tie below it.
    SaveBoard({{5, 5, 1, 5, 1}, {0, 0, 0, 5, 0}});
    int othersInvincible = 0, othersNot = 0;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        LaunchWithSeed(seed);
        Generate();
        EXPECT_TRUE(board->ColumnFirstCells[3]->bullet->IsInvincible()) << "seed " << seed;
        // The conditional yields one of the two counters itself, so the increment lands on it. Six
        // seeds with four columns give 24 outcomes, of which at least one must fall on each side.
        for (int x : {0, 1, 2, 4})
            (board->ColumnFirstCells[static_cast<std::size_t>(x)]->bullet->IsInvincible() ? othersInvincible
                                                                                          : othersNot)++;
    }
    EXPECT_GT(othersInvincible, 0);
    EXPECT_GT(othersNot, 0);
}

// ---- one seed, one level ----

// Everything the seed decides about a level's track: each brick's points, place and gift, and each
// booster place's kind, side and number.
using Fingerprint = std::vector<std::tuple<std::string, int32_t, float, float, bool>>;

Fingerprint TrackOf(TrackTest& test, BricksGrid& grid, Runtime& runtime) {
    (void)test;
    Fingerprint out;
    for (int x = 0; x < grid.gridCells.width(); ++x)
        for (int y = 0; y < grid.gridCells.height(); ++y) {
            GameObject* object = grid.gridCells(x, y).Get();
            const Brick* brick = object->GetComponent<Brick>();
            out.emplace_back("brick", brick->hp, object->transform()->localPosition.x,
                             object->transform()->localPosition.z, brick->isGift);
        }
    for (const Ref<Transform>& place : GameManager::instance->boosterPositions) {
        // A place may have been left without a booster; it is then recorded as "none" with value
        // 0, so an empty place also counts in the comparison.
        Transform* booster = place->childCount() > 0 ? place->GetChild(0) : nullptr;
        const auto* fireRate = booster ? booster->gameObject()->GetComponent<FireRateBooster>() : nullptr;
        // Only fire rate boosters carry a number here; other kinds are told apart by object name
        // and place.
        out.emplace_back(booster ? booster->gameObject()->name : "none", fireRate ? fireRate->m_value : 0,
                         place->localPosition.x, place->localPosition.z, false);
    }
    (void)runtime;
    return out;
}

TEST_F(TrackTest, OneSeedGivesTheSameBricksAndBoostersAndAnotherSeedDiffers) {
    SaveBoard({{3, 2, 1, 4, 2}, {1, 0, 2, 0, 1}});
    auto level = [this](uint64_t seed) {
        LaunchWithSeed(seed);
        Generate();
        return TrackOf(*this, *grid, *runtime);
    };
    const Fingerprint first = level(42);
    // Highest bullet 4: 20 rows of 5 bricks, and the track's 8 booster places.
    ASSERT_EQ(first.size(), 100u + 8u);
    // Launches afresh with the same seed, so the result must not depend on what the previous level
    // left behind. The floats are compared exactly, not within a tolerance.
    EXPECT_EQ(level(42), first);
    EXPECT_NE(level(43), first);
}

}  // namespace
}  // namespace RunTest
