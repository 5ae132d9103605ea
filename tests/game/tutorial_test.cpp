/*
 * Drives the first-level tutorial through its steps (merge, spawn, shoot) and checks the hints,
 * cell locks, coins and saved progress after each. The fixture assembles a small merge phase
 * without a game manager, Launch starts it, and the tests then call the tutorial's handlers
 * directly in place of real drags and taps. Progress is carried by the TutorialDone preference,
 * which outlives a scene load, so later cases check that the handlers and a new scene respect it.
 * The last group covers the trigger object that pays the first mission when it is shown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/TutorialScript.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/AnimationClip.h"
#include "support/MergePhaseFixture.h"

namespace GameTest {
namespace {

using Tesslin::TutorialEventTrigger;
using Tesslin::TutorialScript;

class TutorialTest : public MergePhaseTest {
protected:
    // No game manager: the tutorial asks the grid for its starting bullets, and how the grid makes
    // them is the grid's business, not what these tests look at.
    void BuildMergePhase() override {
        // The tutorial comes last because it takes the grid and the missions that the steps before
        // it create.
        BuildCoins();
        BuildSounds();
        BuildBoard();
        BuildMissions();
        BuildTutorial();
    }

    static GameObject* Hint(const std::string& name, bool shown) {
        GameObject* o = GameObject::Create(name);
        o->SetActive(shown);
        return o;
    }

    void BuildTutorial() {
        GameObject* holder = GameObject::Create("Tutorial");
        auto* t = holder->AddComponent<TutorialScript>();
        // The hints start hidden and the hideInTutorial objects start shown, the reverse of what a
        // fresh start leaves, so a test can tell that the tutorial really switched them.
        t->SpawnHint = Hint("SpawnHint", false);
        for (int i = 0; i < 2; ++i) {
            t->mergeHints.push_back(Hint("MergeHint" + std::to_string(i), false));
            t->shootHints.push_back(Hint("ShootHint" + std::to_string(i), false));
            t->hideInTutorial.push_back(Hint("GunUpgradeBtn" + std::to_string(i), true));
        }
        GameObject* bar = GameObject::Create("CollectMissionBar");
        auto* animation = bar->AddComponent<Animation>();
        // The tests ask for the playing clip by this same name, so the two must be kept equal.
        animation->AddClip(AnimationClip("tutorialFillBar", 1.f));
        t->tutorialFillBarAnimation = animation;
        t->bulletsGrid = grid;
        tutorial = t;

        // Shown by the fill bar's clip in the real scene; here the tests show it themselves.
        GameObject* eventObject = GameObject::Create("TutorialEvent");
        // Switched off before the trigger is added, since the trigger acts when its object is
        // shown; otherwise it could act while the scene is still being built.
        eventObject->SetActive(false);
        eventObject->AddComponent<TutorialEventTrigger>()->mm = missions;
        trigger = eventObject;
    }

    // Gives the flags in list order, so one comparison checks each object and the length of the
    // list as well.
    static std::vector<bool> Shown(const std::vector<Ref<GameObject>>& objects) {
        std::vector<bool> out;
        for (const auto& o : objects)
            out.push_back(o->activeSelf());
        return out;
    }
    bool Draggable(int x, int y) const { return grid->gridCells(x, y)->dragHandler->enabled(); }

    // Two entries each, to match the two objects per list made in BuildTutorial; changing that
    // loop means changing these.
    const std::vector<bool> kAllShown{true, true}, kNoneShown{false, false};
    // Set again on each build of the scene, so after a reload it points to the new tutorial and
    // not to the destroyed one.
    Ref<TutorialScript> tutorial;
    Ref<GameObject> trigger;
};

TEST_F(TutorialTest, AFreshStartClearsTheBoardResetsTheCoinsAndShowsTheMergeHints) {
    // Leftovers of an earlier board, saved before Launch so that there is something for the fresh
    // start to clear.
    PutInCell(3, 1, 5);
    PutInCell(2, 0, 9);
    prefs.SetInt("Gold", 300);
    Launch();

    EXPECT_EQ(CellValue(3, 1), 0);
    EXPECT_EQ(CellValue(2, 0), 0);
    // Only (0, 0) and (1, 0) may be dragged, which leaves the player no move but the merge the
    // hints point at.
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
            EXPECT_EQ(Draggable(x, y), y == 0 && x < 2) << "cell (" << x << ", " << y << ")";
    // The saved 300 is replaced by the starting amount rather than added to, in the preference and
    // on the counter alike.
    EXPECT_EQ(SavedGold(), kInitialGold);
    EXPECT_EQ(Counter(), "1000");
    EXPECT_EQ(Shown(tutorial->mergeHints), kAllShown);
    EXPECT_EQ(Shown(tutorial->hideInTutorial), kNoneShown);
    EXPECT_EQ(Shown(tutorial->shootHints), kNoneShown);
    EXPECT_FALSE(tutorial->SpawnHint->activeSelf());
    EXPECT_EQ(SavedTarget(), Vector2Int(2, 1));
    EXPECT_FALSE(TutorialScript::TutorialDone());
}

TEST_F(TutorialTest, TheFirstMergeMovesOnToTheSpawnButton) {
    Launch();
    tutorial->OnMergedBullets();
    EXPECT_EQ(Shown(tutorial->mergeHints), kNoneShown);
    EXPECT_TRUE(tutorial->SpawnHint->activeSelf());
    EXPECT_TRUE(tutorial->tutorialFillBarAnimation->IsPlaying("tutorialFillBar"));
    EXPECT_EQ(Played("panel"), 1);
    EXPECT_EQ(Shown(tutorial->shootHints), kNoneShown);
}

// The two orders in which a player can reach the spawn step; the handler has to work in both.
struct SpawnOrder {
    const char* name;
    bool mergedFirst;
};

class TutorialSpawnTest : public TutorialTest, public ::testing::WithParamInterface<SpawnOrder> {};

TEST_P(TutorialSpawnTest, ASpawnFreesTheThirdCellAndPointsAtTheShootButton) {
    Launch();
    if (GetParam().mergedFirst) {
        tutorial->OnMergedBullets();
        ASSERT_TRUE(tutorial->SpawnHint->activeSelf());
    }
    // Makes sure the third cell is still locked, so that the check after the spawn shows a change.
    ASSERT_FALSE(Draggable(2, 0));
    tutorial->OnSpawnBullet();
    EXPECT_FALSE(tutorial->SpawnHint->activeSelf());
    EXPECT_TRUE(Draggable(2, 0));
    // The spawn unlocks one cell only; its neighbour stays locked.
    EXPECT_FALSE(Draggable(3, 0));
    EXPECT_EQ(Shown(tutorial->shootHints), kAllShown);
    // The spawn step does not touch the merge hints. They are gone if the merge came first, and
    // still shown if it did not.
    EXPECT_EQ(Shown(tutorial->mergeHints), GetParam().mergedFirst ? kNoneShown : kAllShown);
}

INSTANTIATE_TEST_SUITE_P(Orders, TutorialSpawnTest,
                         ::testing::Values(SpawnOrder{"AfterTheMerge", true}, SpawnOrder{"BeforeTheMerge", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialTest, ShootingEndsTheTutorialForGood) {
    Launch();
    tutorial->OnMergedBullets();
    tutorial->OnSpawnBullet();
    tutorial->OnShootBtn();
    // The default of -1 tells a preference that was never written from one saved as 0.
    EXPECT_EQ(prefs.GetInt("TutorialDone", -1), 1);
    EXPECT_TRUE(TutorialScript::TutorialDone());
    EXPECT_EQ(Shown(tutorial->shootHints), kNoneShown);

    // Every later shot still clears the shoot hints.
    tutorial->shootHints[0]->SetActive(true);
    tutorial->OnShootBtn();
    EXPECT_FALSE(tutorial->shootHints[0]->activeSelf());
    EXPECT_EQ(prefs.GetInt("TutorialDone", -1), 1);
}

struct LateEvent {
    const char* name;
    std::function<void(TutorialScript&)> event;
};

class TutorialAfterDoneTest : public TutorialTest, public ::testing::WithParamInterface<LateEvent> {};

TEST_P(TutorialAfterDoneTest, StepsDoNothingOnceTheTutorialIsDone) {
    Launch();
    // Shooting ends the tutorial at once, even with the merge and spawn steps skipped. The hints
    // are recorded afterwards, so the test asks only that the late event changes nothing.
    tutorial->OnShootBtn();
    const auto merge = Shown(tutorial->mergeHints);
    const auto shoot = Shown(tutorial->shootHints);
    const bool spawn = tutorial->SpawnHint->activeSelf();

    GetParam().event(*tutorial);

    EXPECT_EQ(Shown(tutorial->mergeHints), merge);
    EXPECT_EQ(Shown(tutorial->shootHints), shoot);
    EXPECT_EQ(tutorial->SpawnHint->activeSelf(), spawn);
    // A spawn during the tutorial would have unlocked this cell; a merge would have started the
    // fill bar and the panel sound checked below.
    EXPECT_FALSE(Draggable(2, 0));
    EXPECT_FALSE(tutorial->tutorialFillBarAnimation->isPlaying());
    EXPECT_EQ(Played("panel"), 0);
}

INSTANTIATE_TEST_SUITE_P(Events, TutorialAfterDoneTest,
                         ::testing::Values(LateEvent{"Merge", [](TutorialScript& t) { t.OnMergedBullets(); }},
                                           LateEvent{"Spawn", [](TutorialScript& t) { t.OnSpawnBullet(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialTest, TheNextLevelAfterTheTutorialShowsNoHintAndKeepsTheBoardAndCoins) {
    Launch();
    tutorial->OnShootBtn();
    // Written after the tutorial is over and before the reload, so a new scene that prepared
    // itself again would wipe both values.
    PutInCell(3, 1, 5);
    prefs.SetInt("Gold", 640);

    runtime->LoadScene(0);
    // One frame lets the load finish; the build function then sets `tutorial` to the new scene's
    // object.
    Frames(1);
    ASSERT_TRUE(tutorial);
    EXPECT_EQ(TutorialScript::Instance.Get(), tutorial.Get());
    EXPECT_EQ(Shown(tutorial->mergeHints), kNoneShown);
    EXPECT_EQ(Shown(tutorial->shootHints), kNoneShown);
    EXPECT_FALSE(tutorial->SpawnHint->activeSelf());
    EXPECT_EQ(Shown(tutorial->hideInTutorial), kAllShown);
    EXPECT_EQ(CellValue(3, 1), 5);
    // A cell far from the tutorial's first ones, to show that the whole-board lock is not applied
    // again.
    EXPECT_TRUE(Draggable(4, 2));
    EXPECT_EQ(SavedGold(), 640);
    EXPECT_EQ(Counter(), "640");
}

TEST_F(TutorialTest, ASecondTutorialRemovesItselfAndPreparesNothing) {
    Ref<TutorialScript> second;
    Ref<GameObject> secondHint, secondHidden;
    // Builds the normal scene first, so the first tutorial is already the instance when the second
    // one arrives. The lambda holds references to the locals above, which is fine as long as the
    // build runs inside this test.
    build = [&] {
        BuildMergePhase();
        GameObject* holder = GameObject::Create("SecondTutorial");
        auto* t = holder->AddComponent<TutorialScript>();
        secondHint = Hint("SecondMergeHint", false);
        secondHidden = Hint("SecondHiddenInTutorial", true);
        t->mergeHints.push_back(secondHint);
        t->hideInTutorial.push_back(secondHidden);
        t->bulletsGrid = grid;
        second = t;
    };
    Launch();
    // A Ref reads as false once its object is destroyed, so this shows the removal.
    EXPECT_FALSE(second);
    EXPECT_EQ(TutorialScript::Instance.Get(), tutorial.Get());
    ASSERT_TRUE(secondHint && secondHidden);
    // These two objects are not part of the second tutorial's holder and outlive it. Their
    // unchanged state shows that it never got as far as preparing them.
    EXPECT_FALSE(secondHint->activeSelf());
    EXPECT_TRUE(secondHidden->activeSelf());
    EXPECT_EQ(Shown(tutorial->mergeHints), kAllShown);
}

struct TriggerCase {
    const char* name;
    int levelTwoBullets;
    int32_t gold;
    Vector2Int target;
};

class TutorialEventTriggerTest : public TutorialTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TutorialEventTriggerTest, ShowingItPaysTheFirstMissionOnlyWhenTheGridMeetsIt) {
    const TriggerCase& c = GetParam();
    Launch();
    PutBullets(2, c.levelTwoBullets, 5);  // the merged bullet, away from the tutorial's first cells
    trigger->SetActive(true);
    // With one level-2 bullet the target (2, 1) is met: gold goes from 1000 to 1140 and the target
    // moves to (2, 3). With none, both stay as they were.
    EXPECT_EQ(SavedGold(), c.gold);
    EXPECT_EQ(SavedTarget(), c.target);
    // The coins are placed at the first mission's reward icon only when something was paid, so the
    // position is checked in that case alone.
    if (c.gold != kInitialGold) {
        EXPECT_EQ(coinContainer->transform()->position(), missions->rewardIconPositions[0]->position());
    }

    // Shown again with the next target unmet: nothing more.
    trigger->SetActive(false);
    // One level-2 bullet does not meet (2, 3), so showing the object again must not pay. The
    // second of frames after it gives a late payment time to appear.
    trigger->SetActive(true);
    RunFor(1.f);
    EXPECT_EQ(SavedGold(), c.gold);
    EXPECT_EQ(SavedTarget(), c.target);
}

INSTANTIATE_TEST_SUITE_P(Grids, TutorialEventTriggerTest,
                         ::testing::Values(TriggerCase{"MergedBulletThere", 1, 1140, {2, 3}},
                                           TriggerCase{"NotYetMerged", 0, 1000, {2, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace GameTest
