/*
 * Plays whole finger gestures against the merge board and checks what each drop does to the saved
 * cells, the bullet objects, the highlights, the bin and the gold. SetUp only prepares preferences
 * and an extra build step; a test first saves a board, then calls Launch, then drags. Results are
 * read twice, from the saved board through Saved and from the live scene through BulletAt and
 * Cell, so that the two cannot drift apart unnoticed. Two parameterised suites cover drops that
 * change nothing and the clean-up that follows any of the listed outcomes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/MissionsManager.h"
#include "grid/GridFixture.h"
#include "presentation/CurrencyManager.h"

namespace GridTest {
namespace {

// The finger on the board: presses at a cell, drags over several frames and lifts, all through the
// event system, with the bin on the overlay and the coin store and missions behind it.
class DragTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        // A collect mission far out of reach, so that no sale or merge pays one.
        prefs.SetInt("CM_Level", 30);
        prefs.SetInt("CM_Target", 5);
        prefs.SetInt("Gold", 1000);
        // Stored now and run during Launch. It wires the missions to the grid, the game manager
        // and the bin, so those must already exist when it runs.
        extend = [this] {
            auto* coins = GameObject::Create("CurrencyManager")->AddComponent<CurrencyManager>();
            Currency gold;
            gold.name = "Gold";
            coins->currencies = {gold};
            missions = GameObject::Create("MissionsManager")->AddComponent<MissionsManager>();
            missions->bulletsGrid = board.grid;
            game->missionsManager = missions;
            bin->missionsManager = missions;
        };
    }
    void DragCell(Vector2Int from, Vector2Int to) { Drag(Centre(from.x, from.y), Centre(to.x, to.y), 6); }

    MissionsManager* missions = nullptr;
};

TEST_F(DragTest, ABulletDraggedOntoAnEmptyCellFollowsTheFingerAndMovesThere) {
    SaveBoard({{3, 0, 0, 0, 0}});
    Launch();
    Ref<Bullet> bullet = BulletAt(0, 0);
    // Taken before the press, as the reference for checking that dragging does not lift or lower
    // the bullet.
    const float height = bullet->transform()->position().y;

    const Vector2 from = Centre(0, 0), to = Centre(2, 1);
    Press(from);
    // Six equal steps along the line: i = 3 is halfway and i = 6 is exactly the target, so the
    // checks before the release can compare with it.
    for (int i = 1; i <= 6; ++i)
        MoveTo(from + (to - from) * (static_cast<float>(i) / 6.f));
    // Under the finger, at the height it rests at.
    const Vector3 seen = board.camera->WorldToScreenPoint(bullet->transform()->position());
    EXPECT_NEAR(seen.x, to.x, 0.5f);
    EXPECT_NEAR(seen.y, to.y, 0.5f);
    EXPECT_NEAR(bullet->transform()->position().y, height, 1e-4f);
    Release();

    EXPECT_EQ(Saved(2, 1), 3);
    EXPECT_EQ(Saved(0, 0), 0);
    // The same object has moved; the bullet was not replaced by a new one of level 3.
    EXPECT_EQ(BulletAt(2, 1), bullet.Get());
    EXPECT_FALSE(Cell(0, 0)->ContainsBullet());
    EXPECT_NEAR(Vector3::Distance(bullet->transform()->position(), RestingPlace(2, 1)), 0.f, 1e-5f);
    EXPECT_EQ(events().lastGesture().dropTarget.Get(), Cell(2, 1)->gameObject());
}

// Two bullets of level 7 give one of level 8, not 14. Both originals end up inactive, and the
// result must show in the save, the level text and the highest level reached.
TEST_F(DragTest, TwoBulletsOfOneLevelMergeIntoOneOfTheNextLevelInTheTargetCell) {
    SaveBoard({{7, 7, 0, 0, 0}});
    Launch();
    Ref<Bullet> moving = BulletAt(0, 0), resting = BulletAt(1, 0);
    DragCell({0, 0}, {1, 0});

    EXPECT_EQ(Saved(0, 0), 0);
    EXPECT_EQ(Saved(1, 0), 8);
    ASSERT_TRUE(Cell(1, 0)->ContainsBullet());
    Bullet* merged = BulletAt(1, 0);
    EXPECT_EQ(merged->Level(), 8);
    EXPECT_TRUE(merged->spawnAnimation->isPlaying());
    EXPECT_TRUE(Playing(Cell(1, 0)->mergeParticles));
    EXPECT_EQ(Cell(1, 0)->m_levelText->text, "8");
    EXPECT_FALSE(moving->gameObject()->activeInHierarchy());
    EXPECT_FALSE(resting->gameObject()->activeInHierarchy());
    EXPECT_EQ(GlobalValues::HighestBulletInGrid, 8);
}

// One drop that must leave row 0 exactly as it was saved. The dragged bullet's level is the first
// entry of row0.
struct NoChangeCase {
    std::string name;
    std::vector<int32_t> row0;  // the board's row 0; the dragged bullet is at (0, 0)
    Vector2Int dropOn;          // (−1, −1): off the board, above it
};
std::ostream& operator<<(std::ostream& out, const NoChangeCase& c) { return out << c.name; }

class DragBack : public DragTest, public ::testing::WithParamInterface<NoChangeCase> {};

TEST_P(DragBack, ADropThatIsNeitherAMoveNorAMergeSendsTheBulletBackToItsCell) {
    const NoChangeCase& c = GetParam();
    SaveBoard({c.row0});
    Launch();
    Ref<Bullet> bullet = BulletAt(0, 0);
    // kNoCell has no centre on the board, so it is turned into a fixed screen point above the
    // board.
    const Vector2 target = c.dropOn == BulletsGrid::kNoCell ? Vector2{540.f, 1800.f} : Centre(c.dropOn.x, c.dropOn.y);
    Drag(Centre(0, 0), target, 6);

    // The whole row is compared, so a drop that spares the dragged bullet but alters the target
    // cell fails too.
    for (std::size_t x = 0; x < c.row0.size(); ++x)
        EXPECT_EQ(Saved(static_cast<int>(x), 0), c.row0[x]) << x;
    EXPECT_EQ(BulletAt(0, 0), bullet.Get());
    EXPECT_NEAR(Vector3::Distance(bullet->transform()->position(), RestingPlace(0, 0)), 0.f, 1e-5f);
    EXPECT_TRUE(bullet->gameObject()->activeInHierarchy());
}

// The two bullets of level 40 show that equal levels are not enough for a merge: at 40 the drop is
// refused like the others. The values -1 and -2 are saved cells that hold a gift and an offer
// instead of a bullet.
INSTANTIATE_TEST_SUITE_P(Drops, DragBack,
                         ::testing::Values(NoChangeCase{"OntoALowerLevel", {7, 6, 0, 0, 0}, {1, 0}},
                                           NoChangeCase{"OntoAGift", {7, -1, 0, 0, 0}, {1, 0}},
                                           NoChangeCase{"OntoAnOffer", {7, -2, 0, 0, 0}, {1, 0}},
                                           NoChangeCase{"BothAtLevel40", {40, 40, 0, 0, 0}, {1, 0}},
                                           NoChangeCase{"OntoItsOwnCell", {7, 0, 0, 0, 0}, {0, 0}},
                                           NoChangeCase{"OffTheBoard", {7, 0, 0, 0, 0}, BulletsGrid::kNoCell}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DragTest, WhileABulletIsDraggedEveryBulletOfItsLevelLightsUpAndTheBinOpens) {
    SaveBoard({{5, 2, 5, 0, 0}, {0, 5, 0, 0, 6}});
    Launch();
    // Scans row by row from (0, 0), which fixes the order of the result. ElementsAre depends on
    // it: "2,0" comes before "1,1" because row 0 is read first.
    auto lit = [this] {
        std::vector<std::string> cells;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                if (Shown(Cell(x, y)->selectParticles)) cells.push_back(std::to_string(x) + "," + std::to_string(y));
        return cells;
    };
    auto* binAnimation = binObject->GetComponent<Animation>();
    const Vector2 from = Centre(0, 0);
    Press(from);
    MoveTo(from + Vector2{0.f, 40.f});
    // The dragged bullet's own cell is lit as well, while the cells with levels 2 and 6 stay dark.
    EXPECT_THAT(lit(), ::testing::ElementsAre("0,0", "2,0", "1,1"));
    EXPECT_TRUE(binAnimation->IsPlaying("BulletsBinEnable"));
    MoveTo(from + Vector2{0.f, 80.f});
    Release();
    EXPECT_THAT(lit(), ::testing::IsEmpty());
    EXPECT_TRUE(binAnimation->IsPlaying("BulletsBinDisable"));
}

// Whatever a drop comes to, the drag is over once the finger lifts: the bin closes and no cell stays lit.
struct DropOutcomeCase {
    std::string name;
    enum Where { OnACell, OnTheBin, OffTheBoard } where;
    Vector2Int cell;  // for OnACell
};
std::ostream& operator<<(std::ostream& out, const DropOutcomeCase& c) { return out << c.name; }

class DropOutcome : public DragTest, public ::testing::WithParamInterface<DropOutcomeCase> {};

TEST_P(DropOutcome, AfterTheReleaseNoHighlightIsShownAndTheBinPlaysItsClosingClip) {
    const DropOutcomeCase& c = GetParam();
    // The dragged level-5 bullet at (0, 0) lights up (1, 0) and (1, 1) as well.
    SaveBoard({{5, 5, 0, 0, 6}, {0, 5, 0, 0, 0}});
    Launch();
    auto* binAnimation = binObject->GetComponent<Animation>();
    const Vector2 from = Centre(0, 0);
    // Picks the point where the finger lifts: a cell's centre, the bin's centre, or a point above
    // the board.
    const Vector2 to = c.where == DropOutcomeCase::OnACell    ? Centre(c.cell.x, c.cell.y)
                       : c.where == DropOutcomeCase::OnTheBin ? BinCentre()
                                                              : Vector2{540.f, 1800.f};
    Press(from);
    for (int i = 1; i <= 8; ++i)
        MoveTo(from + (to - from) * (static_cast<float>(i) / 8.f));
    // These two checks guard the ones after the release. If the drag had never started, no cell
    // would be lit and the later loop would pass without proving anything.
    ASSERT_TRUE(Shown(Cell(1, 1)->selectParticles)) << "the drag itself lights the cells of its level";
    ASSERT_TRUE(binAnimation->IsPlaying("BulletsBinEnable"));
    Release();

    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_FALSE(Shown(Cell(x, y)->selectParticles)) << x << "," << y;
    EXPECT_TRUE(binAnimation->IsPlaying("BulletsBinDisable"));
    EXPECT_FALSE(binAnimation->IsPlaying("BulletsBinEnable"));
}

// With row 0 saved as 5, 5, 0, 0, 6, the cell (2, 0) is empty and takes the bullet, (1, 0) holds
// an equal level and merges, and (4, 0) holds a 6, which differs from 5, so the bullet goes back.
INSTANTIATE_TEST_SUITE_P(Outcomes, DropOutcome,
                         ::testing::Values(DropOutcomeCase{"Moved", DropOutcomeCase::OnACell, {2, 0}},
                                           DropOutcomeCase{"Merged", DropOutcomeCase::OnACell, {1, 0}},
                                           DropOutcomeCase{"RefusedByALowerLevel", DropOutcomeCase::OnACell, {4, 0}},
                                           DropOutcomeCase{"DroppedOffTheBoard", DropOutcomeCase::OffTheBoard, {}},
                                           DropOutcomeCase{"Sold", DropOutcomeCase::OnTheBin, {}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DragTest, ABulletDroppedOnTheBinIsSoldForHalfThePricePerLevel) {
    SaveBoard({{4, 0, 0, 0, 0}});
    Launch();
    Ref<Bullet> bullet = BulletAt(0, 0);
    Drag(Centre(0, 0), BinCentre(), 8);

    EXPECT_EQ(events().lastGesture().dropTarget.Get(), binObject);
    EXPECT_EQ(Saved(0, 0), 0);
    EXPECT_FALSE(Cell(0, 0)->ContainsBullet());
    EXPECT_FALSE(bullet->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Playing(bin->sellParticles));
    // The sale pays 50 per level, so a level-4 bullet adds 200 and the gold goes from 1000 to
    // 1200.
    EXPECT_EQ(prefs.GetInt("Gold", 0), 1000 + 4 * 50);
}

TEST_F(DragTest, DuringTheTutorialTheBinTakesNothing) {
    // Has to be set before Launch, so that the scene starts with the tutorial still to be done.
    prefs.SetInt("TutorialDone", 0);
    Launch();
    // Whatever the tutorial put on the board, a bullet is taken from (0, 0) to the bin.
    if (!Cell(0, 0)->ContainsBullet()) game->SpawnBulletInCell({0, 0}, 1, false);
    // Switched on explicitly, because with the handler off the drag would not start and the test
    // would pass without the bin ever being asked.
    Cell(0, 0)->EnableDragHandler();
    Ref<Bullet> bullet = BulletAt(0, 0);
    // Read from the bullet rather than assumed, since the tutorial may have put one of another
    // level there.
    const int32_t level = bullet->Level();
    Drag(Centre(0, 0), BinCentre(), 8);

    EXPECT_EQ(Saved(0, 0), level);
    EXPECT_EQ(BulletAt(0, 0), bullet.Get());
    EXPECT_NEAR(Vector3::Distance(bullet->transform()->position(), RestingPlace(0, 0)), 0.f, 1e-5f);
    EXPECT_FALSE(Shown(bin->sellParticles));
    EXPECT_EQ(prefs.GetInt("Gold", 0), 1000);
}

TEST_F(DragTest, ACellWhoseDragHandlerIsOffCannotBeDraggedFrom) {
    SaveBoard({{3, 0, 0, 0, 0}});
    Launch();
    Cell(0, 0)->DisableDragHandler();
    DragCell({0, 0}, {2, 0});
    EXPECT_EQ(Saved(0, 0), 3);
    EXPECT_EQ(Saved(2, 0), 0);
    // Tells a gesture that never became a drag from one that was dragged and then refused at the
    // drop; the saved board looks the same in both cases.
    EXPECT_FALSE(events().lastGesture().dragged);
}

}  // namespace
}  // namespace GridTest
