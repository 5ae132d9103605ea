/*
 * Follows the guns from their layout to firing: where loaded guns stand, how boosters change the
 * fire interval, how the saved model index is read, how a bullet loads a gun, what a volley
 * consists of, and how control passes to the player. The wedge and fire rate tests call GunsHolder
 * directly, without a scene. The others launch the carrier fixture, so saved values and model
 * settings must be in place before Launch, and then step frames by hand. Volley tests load guns
 * through a helper instead of a collision.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "run/CarrierFixture.h"

namespace RunTest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// ---- the wedge ----

struct WedgeCase {
    // Number of board columns, which is also the number of places expected.
    int32_t columns;
    std::vector<Vector3> places;
};
// The test framework prints parameters through this operator when a case fails.
std::ostream& operator<<(std::ostream& out, const WedgeCase& c) { return out << c.columns << " columns"; }

class Wedge : public ::testing::TestWithParam<WedgeCase> {};

TEST_P(Wedge, LoadedGunsTakeTheMostCentralPlacesFirstWithTheLeftOneBeforeTheRight) {
    // Both spacings are 0.25, so in the five-column case each place further out sits 0.25 to the
    // side and 0.25 back: x of -0.25, 0.25, -0.5, 0.5 after the middle one. An even count has no
    // middle place, so x starts half a spacing out, at -0.125 and 0.125.
    const std::vector<Vector3> got = GunsHolder::WedgePositions(GetParam().columns, 0.25f, 0.25f);
    // Stops the test on a wrong count, since the loop indexes the expected list by the size of the
    // returned one.
    ASSERT_EQ(got.size(), GetParam().places.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, GetParam().places[i].x, 1e-6f) << "place " << i;
        EXPECT_EQ(got[i].y, 0.f) << "place " << i;
        EXPECT_NEAR(got[i].z, GetParam().places[i].z, 1e-6f) << "place " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Wedge,
    ::testing::Values(
        WedgeCase{
            5, {{0.f, 0.f, 0.f}, {-0.25f, 0.f, -0.25f}, {0.25f, 0.f, -0.25f}, {-0.5f, 0.f, -0.5f}, {0.5f, 0.f, -0.5f}}},
        WedgeCase{4, {{-0.125f, 0.f, -0.125f}, {0.125f, 0.f, 0.125f}, {-0.375f, 0.f, -0.375f}, {0.375f, 0.f, -0.375f}}},
        WedgeCase{3, {{0.f, 0.f, 0.f}, {-0.25f, 0.f, -0.25f}, {0.25f, 0.f, -0.25f}}}, WedgeCase{1, {{0.f, 0.f, 0.f}}},
        WedgeCase{0, {}}));

// ---- the fire rate ----

struct FireRateCase {
    std::string name;
    // The interval in seconds before, the booster's value, and the interval after.
    float from, booster, to;
};
std::ostream& operator<<(std::ostream& out, const FireRateCase& c) { return out << c.name; }

class FireRate : public ::testing::TestWithParam<FireRateCase> {};

TEST_P(FireRate, ABoosterValueDividedByBaseDivTimesTheChangeIsTakenOffTheIntervalWithinItsLimits) {
    GunsHolder holder;
    holder.fireRate = GetParam().from;
    holder.ChangeFireRate(GetParam().booster);
    EXPECT_NEAR(holder.fireRate, GetParam().to, 1e-5f);
}

// The last argument turns each case's name into the test's name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Boosters, FireRate,
                         ::testing::Values(FireRateCase{"FiftyFiveTakesATenth", 0.6f, 55.f, 0.5f},
                                           FireRateCase{"NegativeLengthens", 0.6f, -20.f, 0.6f + 20.f / 5.5f * 0.01f},
                                           FireRateCase{"NeverBelowTheMinimum", 0.1f, 74.f, 0.05f},
                                           FireRateCase{"NeverAboveTheMaximum", 0.98f, -75.f, 1.f}),
                         [](const auto& info) { return info.param.name; });

// ---- the saved gun model ----

TEST_F(CarrierTest, TheSavedGunIndexIsClampedToTheModelsWhenSet) {
    Launch();
    guns->SetCurrentGunIndex(-1);
    // The fallback of 77 is no valid index, so a value that was never written can't pass for the
    // clamped one.
    EXPECT_EQ(prefs.GetInt("CurrentGunIndex", 77), 0);
    EXPECT_FALSE(guns->AllGunsUnlocked());
    ASSERT_NE(guns->NextGunSettings(), nullptr);
    EXPECT_EQ(guns->NextGunSettings()->damage, 2);
    guns->SetCurrentGunIndex(9);
    EXPECT_EQ(prefs.GetInt("CurrentGunIndex", 77), 3);
    EXPECT_TRUE(guns->AllGunsUnlocked());
    // At the last model there is no next one, so callers of NextGunSettings must be ready for
    // null.
    EXPECT_EQ(guns->NextGunSettings(), nullptr);
    guns->SetCurrentGunIndex(2);
    EXPECT_EQ(guns->CurrentGunIndex(), 2);
    EXPECT_FALSE(guns->AllGunsUnlocked());
    EXPECT_EQ(guns->CurrentGunSettings()->damage, 3);
    // Clamping an index that is being set is quiet; the report checked in the next tests is for a
    // bad value found in the store.
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(CarrierTest, ADamagedSavedGunIndexReadsAsTheNearestModelAndIsReported) {
    prefs.SetInt("CurrentGunIndex", 99);
    Launch();
    EXPECT_EQ(guns->CurrentGunIndex(), 3);
    EXPECT_TRUE(guns->AllGunsUnlocked());
    // The speed of the fourth model, which shows that the corrected index is also the one applied
    // to the movement.
    EXPECT_EQ(movement->speed, 8.f);
    EXPECT_TRUE(log.Contains("saved value 99 under \"CurrentGunIndex\""));
}

// What a saved index reads as at a launch, what the store holds afterwards, and whether it was
// reported (the carrier's four models: 0 … 3).
struct SavedGunIndexCase {
    const char* name;
    std::optional<int32_t> saved;  // nullopt: nothing saved
    int32_t reads;
    std::optional<int32_t> storedAfter;
    bool reported;
};

std::ostream& operator<<(std::ostream& out, const SavedGunIndexCase& c) { return out << c.name; }

// CarrierTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class SavedGunIndex : public CarrierTest, public ::testing::WithParamInterface<SavedGunIndexCase> {};

TEST_P(SavedGunIndex, AnIndexOutsideTheModelsIsSavedBackAsTheModelItReadsAsAndReportedOnce) {
    const SavedGunIndexCase& c = GetParam();
    if (c.saved) prefs.SetInt("CurrentGunIndex", *c.saved);
    Launch();
    RunFor(0.5f);
    // Read repeatedly, and after half a second of frames, so that a report made at each read would
    // be counted more than once below.
    for (int read = 0; read < 3; ++read)
        EXPECT_EQ(guns->CurrentGunIndex(), c.reads);
    if (c.storedAfter) {
        EXPECT_EQ(prefs.Get("CurrentGunIndex"), std::optional<PrefValue>(*c.storedAfter));
    } else {
        // With nothing saved, the index reads as 0 without that 0 being written to the store.
        EXPECT_FALSE(prefs.HasKey("CurrentGunIndex"));
    }
    int reports = 0;
    for (const auto& line : log.Lines())
        reports += line.text.find("under \"CurrentGunIndex\"") != std::string::npos;
    EXPECT_EQ(reports, c.reported ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SavedGunIndex,
    ::testing::Values(SavedGunIndexCase{"Missing", std::nullopt, 0, std::nullopt, false},
                      SavedGunIndexCase{"First", 0, 0, 0, false}, SavedGunIndexCase{"Last", 3, 3, 3, false},
                      SavedGunIndexCase{"OnePastTheLast", 4, 3, 3, true}, SavedGunIndexCase{"FarAbove", 99, 3, 3, true},
                      SavedGunIndexCase{"Largest", std::numeric_limits<int32_t>::max(), 3, 3, true},
                      SavedGunIndexCase{"MinusOne", -1, 0, 0, true},
                      SavedGunIndexCase{"Smallest", std::numeric_limits<int32_t>::min(), 0, 0, true}),
    [](const auto& info) { return info.param.name; });

// Index 1 picks the second row of the fixture's settings: damage 2, speed 6 and an interval of
// 0.5. The bullet launch speed of 13 is that carrier speed plus 7.
TEST_F(CarrierTest, AtTheStartTheCurrentModelSetsSpeedFireRateAndDamage) {
    prefs.SetInt("CurrentGunIndex", 1);
    Launch();
    EXPECT_EQ(movement->Speed(), 6.f);
    EXPECT_FLOAT_EQ(guns->fireRate, 0.5f);
    for (Gun* gun : gunList)
        EXPECT_EQ(gun->Damage(), 2);
    EXPECT_FLOAT_EQ(guns->BulletLaunchSpeed(), 13.f);
    ASSERT_EQ(guns->positions.size(), 5u);  // one place per board column
    EXPECT_EQ(guns->positions[0], (Vector3{0.f, 0.f, 0.f}));
}

TEST_F(CarrierTest, EveryGunShowsTheCurrentModel) {
    const Template model{"GunModel", [](Transform* parent) { return GameObject::Create("GunModel", parent); }};
    // Set before Launch because the fixture copies the settings into the holder while it builds
    // the carrier. Nothing is saved here, so the first model is the current one.
    settings[0].prefab = &model;
    Launch();
    for (Gun* gun : gunList)
        EXPECT_NE(gun->transform()->Find("GunModel"), nullptr) << gun->gameObject()->name;
}

// ---- loading ----

class GunLoading : public CarrierTest, public ::testing::WithParamInterface<bool> {};

// Runs once with the bullet created before the carrier and once after, because the order in which
// colliders register may decide which side hears of the contact first. The outcome must be the
// same: the level 12 bullet is taken and the level 5 one behind it flies on.
TEST_P(GunLoading, TheFirstBulletThatReachesAGunLoadsItWhicheverSideRegisteredFirst) {
    Bullet* first = nullptr;
    auto makeBullets = [this, &first] {
        first = Instantiate(*Resources::Load<Template>(Bullet::TemplatePath(12)))->GetComponent<Bullet>();
        first->transform()->localPosition = {0.f, 0.f, gunsZ - 1.f};
    };
    // The hook runs just before the carrier is built, which gives the bullet the earlier
    // registration.
    if (GetParam()) before = makeBullets;
    Launch();
    if (!GetParam()) makeBullets();
    Bullet* second = Instantiate(*Resources::Load<Template>(Bullet::TemplatePath(5)))->GetComponent<Bullet>();
    second->transform()->localPosition = {0.f, 0.f, gunsZ - 2.f};
    Gun* middle = gunList[2];
    // A hundred steps of 0.05 carry both bullets 5 units, well past the guns from their starts 1
    // and 2 units short. A step is smaller than the gun's 0.3 depth, so a bullet can't jump over
    // its collider. Both travel at x = 0, the lane of the middle gun.
    for (int i = 0; i < 100; ++i) {
        first->transform()->Translate({0.f, 0.f, 0.05f});
        second->transform()->Translate({0.f, 0.f, 0.05f});
        runtime->Frame(kStep);
    }
    EXPECT_EQ(middle->m_bulletLevel, 12);
    EXPECT_EQ(middle->clones, 1);
    // With its collider off, the loaded gun can't be hit by the second bullet.
    EXPECT_FALSE(middle->m_collider->enabled());
    EXPECT_FALSE(first->m_mesh->activeSelf());
    EXPECT_FALSE(first->m_collider->enabled());
    EXPECT_TRUE(second->m_mesh->activeSelf());  // a loaded gun lets later bullets pass
    EXPECT_TRUE(middle->gunSelectParticle->activeSelf());
    ASSERT_EQ(guns->selectedGuns.size(), 1u);
    EXPECT_EQ(guns->selectedGuns[0].Get(), middle);
    // Loading moves the gun from the waiting list to the selected one, leaving four of the five.
    EXPECT_EQ(guns->guns.size(), 4u);
    // The gun will fire bullets of the level it was loaded with, so a pool for that level has to
    // exist.
    EXPECT_EQ(pool->pools.count(12), 1u);
    for (Gun* other : {gunList[0], gunList[1], gunList[3], gunList[4]})
        EXPECT_EQ(other->m_bulletLevel, 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, GunLoading, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BulletFirst" : "GunFirst"; });

// ---- volleys ----

// A loaded gun with a full pool, the carrier under the player's control.
class Volleys : public CarrierTest {
protected:
    // Sets up by hand the state that a bullet's hit leaves: level, one clone, a place among the
    // selected guns and a pool for the level. The pool needs some time to fill, so tests run the
    // clock before firing.
    void Load(Gun* gun, int32_t level) {
        gun->m_bulletLevel = level;
        gun->clones = 1;
        guns->SelectGun(gun);
        pool->CreateNewPool(level);
    }
    // Counts only bullets that have been fired, since those waiting in the pool are found by the
    // type search too.
    std::vector<Bullet*> Flying(int32_t level) const {
        std::vector<Bullet*> out;
        for (Bullet* b : runtime->FindObjectsOfType<Bullet>())
            if (b->fired && b->Level() == level) out.push_back(b);
        return out;
    }
};

TEST_F(Volleys, TheFirstVolleyComesAtOnceThenOneEveryFireRateWhileTheFingerIsDown) {
    Launch();
    Load(gunList[2], 3);
    RunFor(2.f);  // the pool fills
    guns->fireRate = 0.6f;
    // The hand-over normally gives this control; it is switched on directly to test firing alone.
    movement->moveSideways = true;
    std::vector<uint64_t> volleyFrames;
    std::size_t before = 0;
    movement->MouseDown();
    for (int i = 0; i < 90; ++i) {
        runtime->Frame(kFrame);
        const std::size_t now = Flying(3).size();
        // A rise in the number of flying bullets marks a volley, and its frame number is kept.
        // Following the count down as well means bullets that leave the air don't hide a later
        // volley.
        if (now > before) volleyFrames.push_back(Time::frameCount());
        before = now;
    }
    ASSERT_GE(volleyFrames.size(), 3u);
    const uint64_t gap1 = volleyFrames[1] - volleyFrames[0], gap2 = volleyFrames[2] - volleyFrames[1];
    // 0.6 s is 36 frames; the countdown fires in the frame after it runs out.
    EXPECT_GE(gap1, 36u);
    EXPECT_LE(gap1, 38u);
    EXPECT_EQ(gap1, gap2);

    // Lifting the finger stops the fire; pressing again fires at once.
    movement->MouseUp();
    runtime->Frame(kFrame);
    // Releasing clears the countdown, which is why the next press doesn't have to wait out the
    // rest of the interval.
    EXPECT_EQ(guns->reloadTime, 0.f);
    const std::size_t flyingBefore = Flying(3).size();
    movement->MouseDown();
    runtime->Frame(kFrame);
    EXPECT_EQ(Flying(3).size(), flyingBefore + 1);
}

TEST_F(Volleys, AVolleyHasOneBulletPerCloneTurnedByTheFiringAnglesAtTheGunsSize) {
    Launch();
    Gun* gun = gunList[2];
    Load(gun, 12);
    RunFor(2.f);
    // Three clones use the first three angles, 0, 10 and -10; the last two stay unused. The angles
    // are read back in the range from 0 to 360, so -10 appears as 350 in the sorted list.
    gun->firingAngles = {0, 10, -10, 20, -20};
    gun->SetDamage(4);
    gun->SetClones(3);
    gun->SetClones(2);  // a smaller clone booster later changes nothing
    EXPECT_EQ(gun->clones, 3);
    gun->LaunchBullet();
    std::vector<Bullet*> flying = Flying(12);
    ASSERT_EQ(flying.size(), 3u);
    std::vector<float> yaws;
    for (Bullet* b : flying) {
        yaws.push_back(std::round(b->transform()->eulerAngles().y));
        EXPECT_FLOAT_EQ(b->transform()->localScale.x, 0.7f);
        EXPECT_FLOAT_EQ(b->fireSpeed, movement->Speed() + 7.f);
        EXPECT_EQ(b->damage, 4);
        // All bullets of a volley leave from the same point and differ only in their turn.
        EXPECT_EQ(b->transform()->position(), gun->firePoint->transform()->position());
    }
    std::sort(yaws.begin(), yaws.end());
    EXPECT_THAT(yaws, ElementsAre(0.f, 10.f, 350.f));

    // Scaling affects later launches only. The second volley has three bullets at scale 1, while
    // those of the first keep 0.7, so exactly three are counted.
    guns->ScaleUpBullets();
    gun->LaunchBullet();
    int bigger = 0;
    for (Bullet* b : Flying(12))
        if (b->transform()->localScale.x == 1.f) ++bigger;
    EXPECT_EQ(bigger, 3);
}

TEST_F(Volleys, AVolleyNeverHasMoreBulletsThanFiringAngles) {
    Launch();
    Gun* gun = gunList[0];
    Load(gun, 2);
    RunFor(2.f);
    // The clone count is set directly to nine to exceed the angles. Each bullet needs an angle of
    // its own, so the gun's five angles limit the volley to five.
    gun->clones = 9;
    gun->LaunchBullet();
    EXPECT_EQ(Flying(2).size(), 5u);
}

TEST_F(Volleys, TheBoostersOfTheHolderReachOnlyLoadedGuns) {
    Launch();
    Load(gunList[1], 2);
    guns->AddClones(4);
    guns->ScaleUpBullets();
    EXPECT_EQ(gunList[1]->clones, 4);
    EXPECT_TRUE(gunList[1]->scaledUp);
    EXPECT_EQ(gunList[0]->clones, 0);
    EXPECT_FALSE(gunList[0]->scaledUp);
    guns->ChangeGunsDamage(9);  // the guns not loaded yet
    EXPECT_EQ(gunList[0]->Damage(), 9);
    // The loaded gun keeps damage 1 from the first model: a change of damage through the holder
    // skips it, the reverse of the clone and size boosters above.
    EXPECT_EQ(gunList[1]->Damage(), 1);
}

// ---- the hand-over ----

TEST_F(CarrierTest, TheHandOverWaitsForTheLastBulletThenStopsAfterAThirdAndGivesControlHalfASecondLater) {
    Launch();
    Bullet* last = Instantiate(*Resources::Load<Template>(Bullet::TemplatePath(1)))->GetComponent<Bullet>();
    last->transform()->localPosition = {0.f, 0.f, gunsZ - 1.f};
    // The hand-over is timed by this bullet, which stays where the test puts it until moved.
    board.grid->FirstBullet = last->gameObject();
    // The order of selection decides the places: gun 4 is selected first and gets the foremost
    // central place, gun 1 gets the next, whatever their lanes were.
    guns->SelectGun(gunList[4]);
    guns->SelectGun(gunList[1]);
    movement->AutoMoveForward();
    guns->SetHandlingTransition(true);
    RunFor(0.5f);
    EXPECT_TRUE(guns->HandlingTransition());  // the last bullet is still short of the guns
    EXPECT_FALSE(guns->centerAtParent);

    // Being 0.04 short of the guns counts as arrived, and a single frame then completes the
    // switch: selected guns follow the holder under the carrier, and unselected ones are detached.
    last->transform()->localPosition = {0.f, 0.f, gunsZ - 0.04f};
    runtime->Frame(kFrame);
    EXPECT_FALSE(guns->HandlingTransition());
    EXPECT_TRUE(guns->centerAtParent);
    EXPECT_EQ(guns->transform()->parent(), movement->transform());
    EXPECT_EQ(gunList[0]->transform()->parent(), nullptr);  // left behind
    EXPECT_EQ(gunList[4]->transform()->parent(), guns->transform());
    EXPECT_TRUE(gunList[4]->moveToSetTarget);
    EXPECT_EQ(gunList[4]->Target(), guns->positions[0]);
    EXPECT_EQ(gunList[1]->Target(), guns->positions[1]);
    EXPECT_TRUE(movement->moveForward);

    const double start = runtime->clock.time;
    while (movement->moveForward)
        runtime->Frame(kFrame);
    // The carrier runs on for 0.3 seconds. The tolerance accepts up to about two frames more, as
    // timers are noticed only on frame boundaries.
    EXPECT_NEAR(runtime->clock.time - start, 0.3 + kFrame, kFrame * 1.01);
    EXPECT_FALSE(movement->moveSideways);
    const double stop = runtime->clock.time;
    while (!movement->moveSideways)
        runtime->Frame(kFrame);
    // The half second counts from the stop, not from the hand-over, and neither forward nor
    // sideways movement is on during it.
    EXPECT_NEAR(runtime->clock.time - stop, 0.5 + kFrame, kFrame * 1.01);
    EXPECT_FALSE(movement->moveForward);

    // Gives the holder time to settle at its parent's origin and the guns at their wedge places;
    // both moves then end by clearing their own flags.
    RunFor(3.f);
    EXPECT_FALSE(guns->centerAtParent);
    EXPECT_LT(guns->transform()->localPosition.Magnitude(), 0.01f);
    EXPECT_FALSE(gunList[4]->moveToSetTarget);
    EXPECT_LT((gunList[4]->transform()->localPosition - guns->positions[0]).Magnitude(), 0.01f);
}

}  // namespace
}  // namespace RunTest
