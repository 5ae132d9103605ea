/*
 * Launches, flies and clones bullets in a small scene and checks the hit points, visibility and
 * pool queue they end with. The fixture brings up a bullet pool and a game manager, and a test
 * then adds its own bullet and whatever stands in its way. FakeObstacle and FakeBooster keep what
 * a contact gave them, so both sides of it can be checked. Objects are placed first and frames run
 * afterwards, because a contact shows its effect once physics has stepped. Many expected numbers
 * rest on one rule: a level is worth three hit points and three attack points.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "grid/GridFixture.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collider.h"
#include "run/interfaces/IChangeStats.h"
#include "run/interfaces/ITakeDamage.h"

namespace GridTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A brick or a hexagon of the track, as far as a bullet can tell.
class FakeObstacle : public MonoBehaviour, public Interfaces::ITakeDamage {
public:
    int32_t hp = 0;
    bool brick = true;
    // Keeps the raw hits in order of arrival, so a test can tell one hit of 5 from two hits that
    // add up to 5.
    std::vector<int32_t> hits;

    int32_t HP() const override { return hp; }
    bool IsBrick() const override { return brick; }
    // The hit is recorded before hp is clamped at zero. A brick with 3 points hit for 5 therefore
    // lists 5 and ends at 0, and a hit of INT_MAX leaves 0 instead of a large negative number.
    void TakeDamage(int32_t hitValue) override {
        hits.push_back(hitValue);
        hp = hitValue >= hp ? 0 : hp - hitValue;
    }
};

// Starts at 10 and adds each change without a limit, so a bullet of damage 4 leaves 14. Disable()
// does nothing, which keeps the value readable after the contact.
class FakeBooster : public MonoBehaviour, public Interfaces::IChangeStats {
public:
    int32_t value = 10;
    int32_t Value() const override { return value; }
    void ChangeValue(int32_t change) override { value += change; }
    void Disable() override {}
};

// A bullet on its own, with the track's things placed around it. One physics step per frame.
class BulletTest : public GridTest {
protected:
    static constexpr float kStep = 0.02f;

    // The launch happens here, so the scene is already up when a test body starts. The lambda must
    // be assigned before Launch(), because the tests depend on the pool and game it fills in.
    void SetUp() override {
        GridTest::SetUp();
        build = [this] {
            pool = Scenes::BuildBulletsPool()->GetComponent<BulletsPool>();
            game = GameObject::Create("GameManager")->AddComponent<GameManager>();
        };
        Launch();
    }
    // Instantiates the level's template directly instead of asking the pool, so the pool's queues
    // stay as they were. The bullet is not launched; callers set hp or invincibility first and
    // then call Launch() themselves.
    Bullet* MakeBullet(int32_t level, Vector3 at = {}) {
        GameObject* object = Instantiate(*Resources::Load<Template>(Bullet::TemplatePath(level)));
        object->transform()->localPosition = at;
        return object->GetComponent<Bullet>();
    }
    // The box is half a unit wide and reaches 0.25 to each side of its centre. Something placed at
    // z = 0.2 spans -0.05 to 0.45 and so already covers a bullet at the origin, which is why
    // several tests launch at speed 0 and still get a contact.
    template <typename T>
    T* Place(const std::string& name, Vector3 at) {
        GameObject* object = GameObject::Create(name);
        object->transform()->localPosition = at;
        object->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        return object->AddComponent<T>();
    }
    // True needs both the mesh and the collider switched on. False says that at least one of them
    // is off, not which one.
    static bool Visible(const Bullet& bullet) { return bullet.m_mesh->activeSelf() && bullet.m_collider->enabled(); }
};

struct LevelCase {
    int32_t level, points;
};
class BulletLevels : public BulletTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(BulletLevels, HitAndAttackPointsAreThreePerLevel) {
    Bullet* bullet = MakeBullet(GetParam().level);
    EXPECT_EQ(bullet->Level(), GetParam().level);
    EXPECT_EQ(bullet->HP(), GetParam().points);
    EXPECT_EQ(bullet->AP(), GetParam().points);
    EXPECT_EQ(bullet->gameObject()->name, "Bullet (" + std::to_string(GetParam().level) + ")");
    EXPECT_EQ(*Resources::Load<std::string>("Renders/Bullets/" + std::to_string(GetParam().level)),
              "bullet_" + std::to_string(GetParam().level));
}

// Level 40 is the highest level used on the board, and 40 · 3 = 120 shows that the points grow
// evenly up to there.
INSTANTIATE_TEST_SUITE_P(Levels, BulletLevels,
                         ::testing::Values(LevelCase{1, 3}, LevelCase{2, 6}, LevelCase{7, 21}, LevelCase{40, 120}));

// ---- bricks ----

struct BrickCase {
    std::string name;
    int32_t bulletHp, brickHp;
    bool invincible;
    // What the brick is dealt, followed by what the bullet has left. A bullet of 5 on a brick of 3
    // deals its full 5 and keeps 5 - 3 = 2.
    int32_t dealt, hpAfter;
    // Whether the bullet is still visible after the contact. A spent bullet is hidden but stays
    // fired, so flight and visibility are checked separately.
    bool goesOn;
};
// GoogleTest prints the parameter through this operator when a case fails; without it the message
// would show raw bytes.
std::ostream& operator<<(std::ostream& out, const BrickCase& c) { return out << c.name; }

class BrickContact : public BulletTest, public ::testing::WithParamInterface<BrickCase> {};

TEST_P(BrickContact, ABulletSpendsItsHitPointsOnABrickAndDisappearsWhenTheyAreGone) {
    const BrickCase& c = GetParam();
    Bullet* bullet = MakeBullet(2);
    // Replaces the 6 points of level 2, so the outcome depends on the case's hit points and not on
    // the level.
    bullet->hp = c.bulletHp;
    bullet->SetIsInvincible(c.invincible);
    bullet->Launch(0.f, 1);
    auto* brick = Place<FakeObstacle>("Brick", {0.f, 0.f, 0.2f});
    brick->hp = c.brickHp;
    // At speed 0 the bullet stays inside the brick for both frames, so a single entry in hits also
    // proves that a lasting overlap is not charged twice.
    Frames(2, kStep);

    EXPECT_THAT(brick->hits, ElementsAre(c.dealt));
    EXPECT_EQ(bullet->hp, c.hpAfter);
    EXPECT_EQ(Visible(*bullet), c.goesOn);
    EXPECT_TRUE(bullet->fired);
    // A brick gives no hit effect, even when it uses up the bullet; the hexagon test below expects
    // the opposite.
    EXPECT_FALSE(Shown(bullet->hitParticles));
}

// EqualValues is the boundary: 4 against 4 leaves 0, and a bullet with nothing left disappears. An
// invincible bullet deals INT_MAX and keeps its 5 points, although the brick's 30 would have used
// them up.
INSTANTIATE_TEST_SUITE_P(Cases, BrickContact,
                         ::testing::Values(BrickCase{"StrongerBullet", 5, 3, false, 5, 2, true},
                                           BrickCase{"WeakerBullet", 3, 5, false, 3, 0, false},
                                           BrickCase{"EqualValues", 4, 4, false, 4, 0, false},
                                           BrickCase{"Invincible", 5, 30, true, INT_MAX, 5, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(BulletTest, AnInvincibleBulletBreaksEveryBrickOnItsWay) {
    Bullet* bullet = MakeBullet(1);
    bullet->SetIsInvincible(true);
    bullet->Launch(10.f, 1);
    std::vector<FakeObstacle*> bricks;
    for (int i = 1; i <= 3; ++i) {
        bricks.push_back(Place<FakeObstacle>("Brick", {0.f, 0.f, static_cast<float>(i)}));
        bricks.back()->hp = 1000;
    }
    // Half a second at 10 units a second covers 5 units, well past the far face of the last brick
    // at 3.25.
    RunFor(0.5f, kStep);
    for (FakeObstacle* brick : bricks)
        EXPECT_THAT(brick->hits, ElementsAre(INT_MAX));
    // Still the full 3 points of level 1 after three bricks of 1000.
    EXPECT_EQ(bullet->hp, 3);
    EXPECT_TRUE(Visible(*bullet));
}

TEST_F(BulletTest, AHexagonTakesTheAttackPointsAndTheBulletAlwaysDisappearsWithAHitEffect) {
    Bullet* bullet = MakeBullet(4);
    // Hit points and attack points are set far apart to show which of them a hexagon takes: it
    // gets the 4 · 3 = 12 attack points, not 500. The bullet ends at 0 although the hexagon had a
    // single point to lose.
    bullet->hp = 500;
    bullet->Launch(0.f, 1);
    auto* hexagon = Place<FakeObstacle>("Hexagon", {0.f, 0.f, 0.3f});
    hexagon->brick = false;
    hexagon->hp = 1;
    Frames(2, kStep);

    EXPECT_THAT(hexagon->hits, ElementsAre(12));
    EXPECT_EQ(bullet->hp, 0);
    EXPECT_FALSE(Visible(*bullet));
    EXPECT_TRUE(bullet->fired);
    ASSERT_TRUE(Shown(bullet->hitParticles));
    EXPECT_TRUE(Playing(bullet->hitParticles));
    // The nearest point of the hexagon's box to the bullet: its near face, straight ahead.
    const Vector3 hit = bullet->hitParticles->transform()->position();
    EXPECT_NEAR(hit.x, 0.f, 1e-5f);
    EXPECT_NEAR(hit.y, 0.f, 1e-5f);
    // The hexagon's centre is at 0.3 and its box reaches 0.25 towards the bullet, so the near face
    // lies at 0.05.
    EXPECT_NEAR(hit.z, 0.05f, 1e-5f);
}

TEST_F(BulletTest, AHitEffectStaysWhereTheBulletHitWhileTheSpentBulletFliesOn) {
    Bullet* bullet = MakeBullet(2);
    bullet->Launch(6.f, 1);
    auto* hexagon = Place<FakeObstacle>("Hexagon", {0.f, 0.f, 0.5f});
    hexagon->brick = false;
    hexagon->hp = 100;
    // Ten frames of 0.12 units carry the bullet 1.2 units, from in front of the box, which starts
    // at 0.25, to beyond its far face at 0.75. The next twenty add 2.4 units, enough to tell a
    // fixed effect from one that travels with the bullet.
    Frames(10, kStep);
    ASSERT_THAT(hexagon->hits, ElementsAre(6));
    const Vector3 hit = bullet->hitParticles->transform()->position();
    Frames(20, kStep);

    EXPECT_GT(bullet->transform()->position().z, hit.z + 1.f);
    const Vector3 later = bullet->hitParticles->transform()->position();
    EXPECT_NEAR(later.z, hit.z, 1e-5f);
    EXPECT_TRUE(Shown(bullet->hitParticles));
}

TEST_F(BulletTest, ABoosterTakesTheBulletsDamageAndTheBulletGoesStraightBackToThePool) {
    // The result is dropped, so the lookup matters for its side effect alone, as with a map that
    // creates an entry for a key it does not hold yet. The bullet was not taken from the pool, and
    // this readies its level before it is handed back.
    pool->pools[3];
    Bullet* bullet = MakeBullet(3);
    bullet->Launch(10.f, 4);
    auto* booster = Place<FakeBooster>("FireRateBooster", {0.f, 0.f, 0.2f});
    Frames(1, kStep);

    // The booster gets the damage passed to Launch(), 10 + 4 = 14, and not the 9 points of a level
    // 3 bullet.
    EXPECT_EQ(booster->value, 14);
    EXPECT_FALSE(bullet->fired);
    EXPECT_EQ(bullet->distance, 0.f);
    EXPECT_FALSE(Visible(*bullet));
    EXPECT_EQ(pool->QueuedCount(3), 1);
    // Getting the queued bullet back as the same object shows that the pool reuses it instead of
    // making another.
    EXPECT_EQ(pool->GetBullet(3), bullet);
}

TEST_F(BulletTest, AnyOtherObjectIsIgnored) {
    Bullet* bullet = MakeBullet(3);
    bullet->Launch(0.f, 4);
    GameObject* wall = GameObject::Create("Wall");
    wall->AddComponent<BoxCollider>();
    // A second bullet overlaps the first as the wall does, so bullets must not spend hit points on
    // each other either.
    MakeBullet(3, {0.f, 0.f, 0.1f});
    Frames(2, kStep);
    EXPECT_TRUE(Visible(*bullet));
    EXPECT_EQ(bullet->hp, 9);
    EXPECT_TRUE(bullet->fired);
}

// ---- flight ----

struct FlightCase {
    std::string name;
    float yaw;
    // At 12 units a second a frame adds 0.24, so 104 frames give 24.96 and frame 105 gives 25.2.
    // The test runs one frame fewer first, to catch an early return as well as a late one.
    int returnFrame;  // the frame in which the progress along z first passes 25
};
std::ostream& operator<<(std::ostream& out, const FlightCase& c) { return out << c.name; }

class Flight : public BulletTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(Flight, ABulletReturnsToThePoolOnceItsProgressAlongTheTrackPassesItsRange) {
    pool->pools[1];
    Bullet* bullet = MakeBullet(1);
    bullet->transform()->SetLocalEulerAngles({0.f, GetParam().yaw, 0.f});
    // 0.24 units per frame: the range is never met exactly at the end of a frame.
    bullet->Launch(12.f, 1);
    Frames(GetParam().returnFrame - 1, kStep);
    ASSERT_TRUE(bullet->fired);
    EXPECT_LE(bullet->distance, bullet->maxRange);
    EXPECT_EQ(pool->QueuedCount(1), 0);

    Frames(1, kStep);
    EXPECT_FALSE(bullet->fired);
    EXPECT_EQ(bullet->distance, 0.f);
    EXPECT_EQ(pool->QueuedCount(1), 1);
    // The path is longer than the progress for a turned bullet: 148 frames of 0.24 make 35.52
    // units at 45 degrees. The move of the returning frame still counts, since the full number of
    // frames is expected here.
    const float path = bullet->transform()->position().Magnitude();
    EXPECT_NEAR(path, 0.24f * static_cast<float>(GetParam().returnFrame), 1e-2f);
    // It stays where it returned.
    Frames(3, kStep);
    EXPECT_NEAR(bullet->transform()->position().Magnitude(), path, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Angles, Flight,
                         ::testing::Values(FlightCase{"StraightAhead", 0.f, 105},  // 25 / 0.24 = 104.2
                                           FlightCase{"At45Degrees", 45.f,
                                                      148}),  // 25 / (0.24 · 0.707) = 147.3, 35.5 units of path
                         [](const auto& info) { return info.param.name; });

// The fastest gun fires at 19 units a second; at 60 frames a second one frame in six has no physics
// step, and a bullet then covers more than a thin brick and itself between two steps.
TEST_F(BulletTest, AFastBulletMissesNoThinBrickAtAnyFrameRate) {
    for (float frame : {1.f / 60.f, 1.f / 30.f, 0.013f, 0.037f}) {
        SCOPED_TRACE(frame);
        std::vector<FakeObstacle*> bricks;
        for (int i = 0; i < 8; ++i) {
            auto* brick = Place<FakeObstacle>("Brick", {0.f, 0.f, 2.f + 0.9f * static_cast<float>(i)});
            brick->GetComponent<BoxCollider>()->size = {0.7f, 0.5f, 0.1f};
            brick->hp = 1;
            bricks.push_back(brick);
        }
        Bullet* piercing = MakeBullet(3);
        // Each brick takes one of the 1000 points, so eight bricks leave 992. A brick passed
        // through or charged twice would show both here and in its list of hits.
        piercing->hp = 1000;
        piercing->Launch(19.f, 1);
        // 0.6 seconds at 19 units a second give 11.4 units, and the last brick stands at 2 + 0.9 ·
        // 7 = 8.3.
        RunFor(0.6f, frame);
        for (FakeObstacle* brick : bricks)
            EXPECT_EQ(brick->hits.size(), 1u);
        EXPECT_EQ(piercing->hp, 1000 - 8);

        // A weak bullet is spent on the first brick and goes on unseen past the next.
        for (FakeObstacle* brick : bricks) {
            brick->hits.clear();
            // The first bullet left the bricks at 0, so they are refilled to outlast a bullet with
            // one point.
            brick->hp = 100;
        }
        Bullet* weak = MakeBullet(1);
        weak->hp = 1;
        weak->Launch(19.f, 1);
        RunFor(0.6f, frame);
        EXPECT_THAT(bricks[0]->hits, ElementsAre(1));
        for (std::size_t i = 1; i < bricks.size(); ++i)
            EXPECT_THAT(bricks[i]->hits, IsEmpty()) << i;
        for (FakeObstacle* brick : bricks)
            Destroy(brick->gameObject());
        Destroy(piercing->gameObject());
        Destroy(weak->gameObject());
        // One more frame passes before the next frame rate places new bricks on the same spots,
        // where leftovers would spoil the counts.
        Frames(1, frame);
    }
}

TEST_F(BulletTest, LaunchShowsAQueuedBulletAndSetsItsSpeedAndDamage) {
    Bullet* bullet = MakeBullet(5);
    bullet->DisableMeshAndCollider();
    bullet->Launch(20.f, 7);
    EXPECT_TRUE(Visible(*bullet));
    EXPECT_TRUE(bullet->fired);
    EXPECT_EQ(bullet->fireSpeed, 20.f);
    EXPECT_EQ(bullet->damage, 7);
}

TEST_F(BulletTest, ACopyIsAFreshBulletOfTheSameLevelHiddenLikeThePoolsTemplate) {
    Bullet* original = MakeBullet(9);
    original->hp = 2;
    original->DisableMeshAndCollider();
    // The original's hp of 2 is not carried over: the copy starts at 9 · 3 = 27. Its hidden state
    // does carry over, which lets a hidden template yield hidden copies.
    Bullet* copy = original->Clone(pool->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->Level(), 9);
    EXPECT_EQ(copy->HP(), 27);
    EXPECT_EQ(copy->transform()->parent(), pool->transform());
    EXPECT_FALSE(Visible(*copy));
    EXPECT_THAT(log.Lines(), IsEmpty());
}

}  // namespace
}  // namespace GridTest
