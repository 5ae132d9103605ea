/*
 * Runs the track's boosters inside the launched gameplay scene, along with the component that
 * spins decorations. Boosters are mostly copied from the track's own templates, so the tests cover
 * the template values as well as the code: the sign and look of fire-rate numbers, the one contact
 * interface of each kind, and the weighted filling of places. A launch has to come first in each
 * test, because it creates the runtime, game and board that the helpers use. Launch seeds are
 * fixed, which keeps the random draws repeatable.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>

#include "essentials/RotateAround.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/ui/Text.h"
#include "run/CloneBooster.h"
#include "run/FireRateBooster.h"
#include "run/SizeUpBooster.h"
#include "run/TrackFixture.h"
#include "run/interfaces/ICauseTrigger.h"
#include "run/interfaces/IChangePhysical.h"
#include "run/interfaces/IChangeStats.h"

namespace RunTest {
namespace {

constexpr Vector3 kAside{50.f, 0.f, 0.f};

// Pins a booster's random start through the runtime's assembled callback, which runs after a tree
// is built and before it wakes. Call Launch first, as it installs that callback; BoosterStartingAt
// then relies on it running again for the new copy.
class FireRateTest : public TrackTest {
protected:
    // A fire-rate booster from the track's template whose random start is `value`.
    FireRateBooster* BoosterStartingAt(int32_t value) {
        // Set only while the copy is made. During Launch it is still empty, so the level's own
        // boosters draw from their usual range.
        fixedStart = value;
        GameObject* object = Make(*Scenes::BoosterKinds()[0].prefab, kAside);
        // Without this reset, boosters made later in the same test would be pinned to the old
        // value too.
        fixedStart.reset();
        return object->GetComponent<FireRateBooster>();
    }
    void Launch() {
        LaunchWithSeed(1, [this] {
            if (!fixedStart) return;
            // The draw covers minValue … maxValue − 1: one value left to draw.
            for (FireRateBooster* b : runtime->FindObjectsOfType<FireRateBooster>(true)) {
                // For -10 the range becomes -10 … -9 with the upper end excluded, so only -10 can
                // be drawn. The loop touches every booster found, not just the new one.
                b->minValue = *fixedStart;
                b->maxValue = *fixedStart + 1;
            }
        });
    }
    // Both halves matter: a booster showing both graphics, or neither, has no valid look. Shown
    // reads the object's own active flag, not that of its parents.
    static bool PositiveLook(const FireRateBooster& b) { return Shown(b.positiveGFX) && !Shown(b.negativeGFX); }
    static bool NegativeLook(const FireRateBooster& b) { return Shown(b.negativeGFX) && !Shown(b.positiveGFX); }
    std::optional<int32_t> fixedStart;
};

TEST_F(FireRateTest, ANegativeBoosterShotUpToPositiveTurnsPositiveForGood) {
    Launch();
    FireRateBooster* booster = BoosterStartingAt(-10);
    EXPECT_EQ(booster->m_value, -10);
    EXPECT_TRUE(booster->isNegative);
    EXPECT_TRUE(NegativeLook(*booster));
    EXPECT_EQ(booster->valueText->text, "-10");
    // Four bullets from guns of damage 3.
    for (int hit = 0; hit < 3; ++hit)
        booster->ChangeValue(3);
    // -10 + 3 * 3 = -1, one hit short of the change; the next hit gives 2 and skips zero
    // altogether.
    EXPECT_EQ(booster->valueText->text, "-1");
    EXPECT_TRUE(NegativeLook(*booster));
    booster->ChangeValue(3);
    EXPECT_EQ(booster->Value(), 2);
    EXPECT_EQ(booster->valueText->text, "+2");
    EXPECT_FALSE(booster->isNegative);
    EXPECT_TRUE(PositiveLook(*booster));
    EXPECT_TRUE(booster->textPopAnimation->isPlaying());
    // Nothing turns it back: a number below zero keeps the positive look.
    booster->ChangeValue(-20);
    // 2 - 20 = -18: the text follows the number's sign, while the look stays as the crossing left
    // it.
    EXPECT_EQ(booster->valueText->text, "-18");
    EXPECT_TRUE(PositiveLook(*booster));
}

struct StartCase {
    int32_t value;
    const char* text;
    bool negative;
};
// Lets GoogleTest name a failing case by its starting value instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const StartCase& c) { return out << c.value; }
class FireRateStart : public FireRateTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(FireRateStart, TheStartingNumberShowsWithItsSignAndLook) {
    Launch();
    FireRateBooster* booster = BoosterStartingAt(GetParam().value);
    EXPECT_EQ(booster->valueText->text, GetParam().text);
    EXPECT_EQ(booster->isNegative, GetParam().negative);
    EXPECT_EQ(GetParam().negative ? NegativeLook(*booster) : PositiveLook(*booster), true);
}

// Zero counts as positive and carries a plus sign. -75 and 74 are the two ends of the range that
// the templates draw from.
INSTANTIATE_TEST_SUITE_P(Values, FireRateStart,
                         ::testing::Values(StartCase{0, "+0", false}, StartCase{-12, "-12", true},
                                           StartCase{12, "+12", false}, StartCase{-75, "-75", true},
                                           StartCase{74, "+74", false}));

TEST_F(FireRateTest, StartingNumbersAreDrawnFromMinusSeventyFiveToSeventyFour) {
    Launch();
    int negatives = 0, positives = 0;
    // Nothing is pinned here, so the template's range applies. It holds 75 negative values and 75
    // from zero up, so about 150 of each are expected from 300 draws, and the bound of 100 leaves
    // wide room for chance.
    for (int i = 0; i < 300; ++i) {
        auto* booster = Make(*Scenes::BoosterKinds()[0].prefab, kAside)->GetComponent<FireRateBooster>();
        ASSERT_GE(booster->m_value, -75);
        ASSERT_LE(booster->m_value, 74);
        (booster->m_value < 0 ? negatives : positives)++;
        EXPECT_EQ(booster->isNegative, booster->m_value < 0);
    }
    EXPECT_GT(negatives, 100);
    EXPECT_GT(positives, 100);
}

TEST_F(TrackTest, EachKindAnswersTheContactInterfaceItsToucherLooksFor) {
    LaunchWithSeed(1);
    for (const BoosterPrefab& kind : Scenes::BoosterKinds()) {
        GameObject* object = Make(*kind.prefab, kAside);
        auto* booster = object->GetComponent<Booster>();
        ASSERT_NE(booster, nullptr) << kind.prefab->name;
        // The weight GameManager draws with is the template's own.
        EXPECT_EQ(booster->GetSpawnProbability(), kind.probability) << kind.prefab->name;
        EXPECT_GT(kind.probability, 0) << kind.prefab->name;
        auto* stats = object->GetComponent<Interfaces::IChangeStats>();
        auto* physical = object->GetComponent<Interfaces::IChangePhysical>();
        auto* trigger = object->GetComponent<Interfaces::ICauseTrigger>();
        EXPECT_EQ(stats != nullptr, object->GetComponent<FireRateBooster>() != nullptr);
        EXPECT_EQ(physical != nullptr, object->GetComponent<CloneBooster>() != nullptr);
        EXPECT_EQ(trigger != nullptr, object->GetComponent<SizeUpBooster>() != nullptr);
        // Exactly one interface per kind, so whatever touches a booster finds a single way to
        // react to it.
        EXPECT_EQ((stats ? 1 : 0) + (physical ? 1 : 0) + (trigger ? 1 : 0), 1) << kind.prefab->name;
        if (physical) {
            EXPECT_GE(physical->Value(), 2);
            EXPECT_LE(physical->Value(), 5);  // a gun has five firing angles
        }
        // Driving through switches it off.
        if (stats) stats->Disable();
        if (physical) physical->Disable();
        if (trigger) trigger->Disable();
        EXPECT_FALSE(object->activeSelf()) << kind.prefab->name;
    }
}

// ---- placing boosters by weight ----

TEST_F(TrackTest, BoosterPlacesAreFilledInProportionToTheWeightsAndPassedOverPlacesMoveAside) {
    LaunchWithSeed(9);
    const auto& kinds = Scenes::BoosterKinds();
    // Weights 50, 30 and 20, and a kind that is never chosen.
    game->boosterPrefabs = {{kinds[0].prefab, 50}, {kinds[3].prefab, 0}, {kinds[1].prefab, 30}, {kinds[2].prefab, 20}};
    // The launch has already filled the level's own places; dropping them from the list keeps the
    // counts below to the new ones.
    game->boosterPositions.clear();
    GameObject* places = GameObject::Create("Places");
    places->transform()->SetPosition({200.f, 0.f, 0.f});
    constexpr int kPlaces = 2000;
    for (int i = 0; i < kPlaces; ++i) {
        GameObject* place = GameObject::Create("Place", places->transform());
        // The x of 0.3 serves as a mark: it shows afterwards whether filling a place moved it
        // sideways.
        place->transform()->localPosition = {0.3f, 0.f, 2.f * static_cast<float>(i)};
        game->boosterPositions.emplace_back(place->transform());
    }
    game->SpawnBoosters();

    // Which kind a placed booster is: the two clone kinds differ in their clones.
    auto kindOf = [](GameObject* booster) -> std::string {
        if (auto* clone = booster->GetComponent<CloneBooster>()) return "clones " + std::to_string(clone->clones);
        if (booster->GetComponent<SizeUpBooster>()) return "size up";
        return booster->GetComponent<FireRateBooster>() ? "fire rate" : "?";
    };
    std::map<std::string, int> placed;
    int left = 0, right = 0;
    for (const Ref<Transform>& place : game->boosterPositions) {
        // Must hold before GetChild(0) is read, and also shows that no place was skipped or filled
        // twice.
        ASSERT_EQ(place->childCount(), 1);
        const std::string name = kindOf(place->GetChild(0)->gameObject());
        ++placed[name];
        const float x = place->localPosition.x;
        EXPECT_FLOAT_EQ(place->localPosition.y, 0.f);
        if (name == "fire rate") {
            EXPECT_FLOAT_EQ(x, 0.3f);  // the first kind: the place keeps its x
        } else {
            EXPECT_FLOAT_EQ(std::abs(x), game->boosterOffset);
            (x < 0.f ? left : right)++;
        }
    }
    // Absence is checked with count, since indexing the map would insert the missing name with a
    // zero.
    EXPECT_EQ(placed.count("size up"), 0u);
    EXPECT_EQ(placed.count("?"), 0u);
    // The weights add up to 100, so 1000, 600 and 400 boosters are expected. Each tolerance is a
    // little over three standard deviations; for the first, sqrt(2000 * 0.5 * 0.5) is about 22,
    // against 80 allowed.
    EXPECT_NEAR(placed["fire rate"], kPlaces * 50 / 100, 80);
    EXPECT_NEAR(placed["clones 2"], kPlaces * 30 / 100, 70);
    EXPECT_NEAR(placed["clones 3"], kPlaces * 20 / 100, 60);
    // About 1000 places move aside, each to either side with equal chance, so the difference
    // spreads by about sqrt(1000), or 32.
    EXPECT_NEAR(left, right, 120);
}

TEST_F(TrackTest, TheSceneFillsEveryBoosterPlaceAtTheStartOfALevel) {
    LaunchWithSeed(4);
    ASSERT_GE(game->boosterPositions.size(), 6u);
    int32_t total = 0;
    for (const BoosterPrefab& kind : game->boosterPrefabs)
        total += kind.probability;
    EXPECT_GT(total, 0);
    for (const Ref<Transform>& place : game->boosterPositions) {
        ASSERT_EQ(place->childCount(), 1);
        EXPECT_NE(place->GetChild(0)->gameObject()->GetComponent<Booster>(), nullptr);
        EXPECT_FLOAT_EQ(std::abs(place->localPosition.x), game->boosterOffset);
    }
}

// ---- spinning decorations ----

struct AxisCase {
    // Kept as a plain integer so that the cases can also cast values outside the enum, such as 3
    // and -1, which must give the zero vector.
    int32_t axis;
    Vector3 unit;
};
std::ostream& operator<<(std::ostream& out, const AxisCase& c) { return out << "axis " << c.axis; }
class RotateAxis : public TrackTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(RotateAxis, EachAxisIsItsUnitVectorAndAnythingElseIsNone) {
    LaunchWithSeed(1);
    auto* spin = GameObject::Create("Spinner")->AddComponent<Essentials::RotateAround>();
    spin->axis = static_cast<Essentials::Axis>(GetParam().axis);
    EXPECT_EQ(spin->GetAxis(), GetParam().unit);
}

INSTANTIATE_TEST_SUITE_P(Axes, RotateAxis,
                         ::testing::Values(AxisCase{0, {1.f, 0.f, 0.f}}, AxisCase{1, {0.f, 1.f, 0.f}},
                                           AxisCase{2, {0.f, 0.f, 1.f}}, AxisCase{3, {}}, AxisCase{-1, {}}));

TEST_F(TrackTest, RotateAroundTurnsAboutTheObjectsOwnAxisAtItsSpeed) {
    LaunchWithSeed(1);
    GameObject* object = GameObject::Create("Spinner");
    // Rolled a quarter turn, so its own x axis points up the world's y.
    object->transform()->SetLocalEulerAngles({0.f, 0.f, 90.f});
    auto* spin = object->AddComponent<Essentials::RotateAround>();
    spin->axis = Essentials::Axis::x;
    spin->speed = 90.f;
    // 90 degrees per second for one second. A frame too many adds 1.5 degrees and shifts forward
    // by about 0.026, which the tolerances below still accept.
    RunFor(1.f);
    // A quarter turn about its own x (the world's y) swings its forward onto the world's x.
    const Vector3 forward = object->transform()->forward();
    // The absolute value leaves the turning direction open. Turning about the world's x instead
    // would swing forward onto y, and the next check would catch that.
    EXPECT_NEAR(std::abs(forward.x), 1.f, 0.03f);
    EXPECT_NEAR(forward.y, 0.f, 0.03f);
    EXPECT_NEAR(forward.z, 0.f, 0.05f);
    // The zero axis of an unknown value leaves it as it is.
    spin->axis = static_cast<Essentials::Axis>(7);
    const Quaternion before = object->transform()->localRotation;
    RunFor(0.5f);
    EXPECT_EQ(object->transform()->localRotation, before);
}

}  // namespace
}  // namespace RunTest
