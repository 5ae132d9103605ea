/*
 * Hits bricks, hexagons, boosters, dropped coins and the end wall, and checks what each gives up
 * or keeps. The first tests call TakeDamage directly; the later ones place colliders on top of
 * each other and let a frame deliver the contact, once for each order in which the two sides can
 * be registered. Objects made by the tests stand beside the track so that the level's own objects
 * do not interfere. Sounds, vibrations and cash are running totals, so the tests compare them with
 * a value taken just before the action.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "platform/engine/animation/Animation.h"
#include "platform/engine/particles/ParticleSystem.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/ui/Text.h"
#include "run/CashDrop.h"
#include "run/CloneBooster.h"
#include "run/EndWall.h"
#include "run/FireRateBooster.h"
#include "run/HexagonObstacle.h"
#include "run/Player.h"
#include "run/SizeUpBooster.h"
#include "run/TrackFixture.h"

namespace RunTest {
namespace {

constexpr Vector3 kAside{50.f, 0.f, 0.f};  // beside the track, where nothing of the level stands

// A spent bullet loses both its mesh and its collider, so a visible one must still have both.
bool Visible(const Bullet& bullet) { return bullet.m_mesh->activeSelf() && bullet.m_collider->enabled(); }

// ---- bricks ----

struct DamageCase {
    // hpAfter never falls below zero: 4 points hit by 9 leave 0, not -5. INT_MAX covers the
    // largest damage a hit can carry.
    int32_t hp, damage, hpAfter;
    bool broken;
};
std::ostream& operator<<(std::ostream& out, const DamageCase& c) { return out << c.hp << " hit by " << c.damage; }

class BrickDamage : public TrackTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(BrickDamage, ABrickBreaksOnceTheDamageReachesItsPoints) {
    const DamageCase& c = GetParam();
    LaunchWithSeed(1);
    Brick* brick = MakeBrick(c.hp, kAside);
    const int bricksBefore = Plays("brick");
    brick->TakeDamage(c.damage);
    EXPECT_EQ(brick->hp, c.hpAfter);
    EXPECT_EQ(Shown(brick->m_mesh), !c.broken);
    EXPECT_EQ(brick->m_collider->enabled(), !c.broken);
    EXPECT_EQ(Shown(brick->destroyParticles), c.broken);
    // The sound plays once per hit, whether or not the brick breaks.
    EXPECT_EQ(Plays("brick"), bricksBefore + 1);
    EXPECT_EQ(GlobalValues::GiftsPickedByPlayer, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrickDamage,
                         ::testing::Values(DamageCase{4, 4, 0, true}, DamageCase{4, 3, 1, false},
                                           DamageCase{4, 9, 0, true}, DamageCase{1, INT_MAX, 0, true}));

TEST_F(TrackTest, AGiftBrickCountsAGiftOnEveryHitAndKeepsItsPointsAndCollider) {
    LaunchWithSeed(1);
    Brick* brick = MakeBrick(5, kAside);
    brick->ConvertToGift();
    EXPECT_TRUE(brick->isGift);
    EXPECT_TRUE(Shown(brick->m_gift));
    EXPECT_FALSE(Shown(brick->m_mesh));
    EXPECT_EQ(brick->hp, 5);
    EXPECT_TRUE(brick->m_collider->enabled());

    const int picks = Plays("pick"), bricks = Plays("brick");
    // The gift is paid on the hit itself and does not wait for the points to run out, so three
    // hits count three gifts. The gift mesh is already gone after the first.
    for (int hit = 1; hit <= 3; ++hit) {
        brick->TakeDamage(1);
        EXPECT_EQ(GlobalValues::GiftsPickedByPlayer, hit);
        EXPECT_FALSE(Shown(brick->m_gift));
        EXPECT_TRUE(Shown(brick->giftParticles));
    }
    // Converting keeps the 5 points, but hits still lower them as on a plain brick: 5 - 3 = 2.
    EXPECT_EQ(brick->hp, 2);
    EXPECT_EQ(Plays("pick"), picks + 3);
    // A gift plays the pick sound in place of the brick sound, not in addition to it.
    EXPECT_EQ(Plays("brick"), bricks);
}

TEST_F(TrackTest, BricksHitInOnePhysicsStepVibrateOnce) {
    LaunchWithSeed(1);
    // An invincible bullet overlapping two bricks at once, and a third brick it meets a step later.
    MakeBrick(3, kAside);
    MakeBrick(3, kAside + Vector3{0.f, 0.f, 1.f});
    Brick* later = MakeBrick(3, kAside + Vector3{0.f, 0.f, 3.f});
    Frames(2);
    const int before = haptics.pulses;
    Bullet* bullet = MakeBullet(1, kAside + Vector3{0.f, 0.f, 0.5f});
    // An invincible bullet outlives the bricks it breaks, so the same one can go on to the third
    // brick.
    bullet->SetIsInvincible(true);
    // Speed 0 keeps the bullet where it was put; the second argument is its damage.
    bullet->Launch(0.f, 1);
    runtime->Frame(0.02f);
    // A second frame shows that the overlap, once handled, causes no further pulse.
    runtime->Frame(0.02f);
    EXPECT_EQ(haptics.pulses, before + 1);

    bullet->transform()->SetPosition(kAside + Vector3{0.f, 0.f, 3.f});
    runtime->Frame(0.02f);
    // A level-1 bullet takes 3 points from a brick, three per level, which is all this one has.
    // Its pulse shows that the limit holds for one step and not for the whole flight of the
    // bullet.
    EXPECT_EQ(later->hp, 0);
    EXPECT_EQ(haptics.pulses, before + 2);
}

// ---- hexagons and their coins ----

class HexagonTest : public TrackTest {
protected:
    // Returns void because gtest's ASSERT macros return from the function they stand in.
    void LaunchWithHexagons(int32_t hp) {
        // As an editor value: set once, on the scene's hexagons, before they wake.
        LaunchWithSeed(1, [this, hp, done = false]() mutable {
            if (done) return;
            // `true` includes inactive objects. The points must be there before the hexagons wake,
            // because their text and the value of their coins are derived from them then.
            for (HexagonObstacle* h : runtime->FindObjectsOfType<HexagonObstacle>(true)) {
                h->hp = hp;
                done = true;
            }
        });
        hexagon = runtime->FindObjectOfType<HexagonObstacle>();
        ASSERT_NE(hexagon, nullptr);
        drop = hexagon->cashDrop.Get();
        ASSERT_NE(drop, nullptr);
    }
    HexagonObstacle* hexagon = nullptr;
    CashDrop* drop = nullptr;
};

TEST_F(HexagonTest, TwentyFivePointsDropTwelveCoinsAndCountDownToNothing) {
    LaunchWithHexagons(25);
    EXPECT_EQ(hexagon->valueText->text, "25");
    // Half the points in integer division: 25 / 2 = 12.
    EXPECT_EQ(drop->m_value, 12);
    EXPECT_FALSE(drop->m_collider->enabled());
    const int bricks = Plays("brick");

    hexagon->TakeDamage(10);
    EXPECT_EQ(hexagon->valueText->text, "15");
    EXPECT_TRUE(hexagon->textPopAnimation->isPlaying());
    hexagon->TakeDamage(10);
    EXPECT_EQ(hexagon->valueText->text, "5");
    EXPECT_TRUE(hexagon->gameObject()->activeSelf());
    EXPECT_FALSE(drop->m_collider->enabled());
    EXPECT_EQ(Plays("brick"), bricks);

    hexagon->TakeDamage(10);
    // Unlike a brick, a hexagon does not stop at zero: 25, 15, 5, -5, and the text shows the
    // negative number too.
    EXPECT_EQ(hexagon->hp, -5);
    EXPECT_EQ(hexagon->valueText->text, "-5");
    // The whole object is switched off, so the burst and the coins checked next have to live
    // outside it.
    EXPECT_FALSE(hexagon->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(hexagon->destroyParticles));
    EXPECT_TRUE(drop->gameObject()->activeInHierarchy());
    EXPECT_TRUE(drop->m_collider->enabled());
    EXPECT_TRUE(drop->m_animation->isPlaying());
    EXPECT_EQ(Plays("brick"), bricks + 1);
    // The clip brings the coins out of the hexagon.
    RunFor(0.6f);
    EXPECT_GT(drop->m_mesh->transform()->localScale.x, 0.5f);
}

TEST_F(HexagonTest, CollectedCoinsAddTheirValueOnceAndDisappear) {
    LaunchWithHexagons(25);
    // Releases the coins without breaking the hexagon, so only collecting can change the cash.
    hexagon->DropReward();
    const int32_t before = GlobalValues::CashPickedByPlayer;
    drop->Collect();
    EXPECT_EQ(GlobalValues::CashPickedByPlayer, before + 12);
    EXPECT_FALSE(Shown(drop->m_mesh));
    // With the collider off, no further contact can pay the same coins again.
    EXPECT_FALSE(drop->m_collider->enabled());
    EXPECT_TRUE(Shown(drop->collectParticle));
}

TEST_F(HexagonTest, EveryHexagonOfTheTrackHasItsOwnCoinsBesideIt) {
    // Launched without the hook, so the hexagons keep the points the track gives them.
    LaunchWithSeed(1);
    const auto hexagons = runtime->FindObjectsOfType<HexagonObstacle>();
    ASSERT_GE(hexagons.size(), 12u);
    int32_t lastRowHP = 0;
    float lastRowZ = -1.f;
    for (HexagonObstacle* h : hexagons) {
        ASSERT_TRUE(h->cashDrop);
        // Switching the hexagon off must leave its coins and its burst standing.
        EXPECT_FALSE(h->cashDrop->transform()->IsChildOf(h->transform()));
        EXPECT_FALSE(h->destroyParticles->transform()->IsChildOf(h->transform()));
        EXPECT_EQ(h->cashDrop->m_value, h->hp / 2);
        const float z = h->transform()->position().z;
        // Hexagons of one row share nearly the same z. A jump of more than 0.5 starts a new row,
        // whose points must be higher than those of the row before; the rest of the row is not
        // compared.
        if (z > lastRowZ + 0.5f) {
            EXPECT_GT(h->hp, lastRowHP) << "the row at z " << z;
            lastRowHP = h->hp;
            lastRowZ = z;
        }
    }
}

TEST_F(TrackTest, TheEndWallStandsHoweverHardItIsHit) {
    LaunchWithSeed(1);
    auto* wall = runtime->FindObjectOfType<EndWall>();
    ASSERT_NE(wall, nullptr);
    for (int i = 0; i < 100; ++i)
        wall->TakeDamage(INT_MAX);
    // Even 100 hits of INT_MAX must not wear the wall down or overflow its points.
    EXPECT_GT(wall->HP(), 0);
    // Bullets treat bricks differently from other obstacles, and the wall must not pass for one.
    EXPECT_FALSE(wall->IsBrick());
    EXPECT_EQ(wall->hitsTaken, 100);
    // Beyond the last hexagons: a carrier that clears them all still meets it.
    for (HexagonObstacle* h : runtime->FindObjectsOfType<HexagonObstacle>())
        EXPECT_LT(h->transform()->position().z, wall->transform()->position().z);
}

// ---- contacts, whichever side registered first ----

enum class First { Bullet, Other };
std::ostream& operator<<(std::ostream& out, First f) {
    return out << (f == First::Bullet ? "BulletFirst" : "OtherFirst");
}

class ContactOrder : public TrackTest, public ::testing::WithParamInterface<First> {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        LaunchWithSeed(1);
    }
    // `other` is already in the world; the bullet joins it there. The side to hear first is chosen
    // by registering the other side again.
    Bullet* BulletInto(Collider* other, Vector3 at, int32_t level) {
        Bullet* bullet = MakeBullet(level, at);
        // The other collider was there first, so by default it comes first. Registering it again
        // moves it behind the bullet, which gives the opposite order without building the scene
        // differently.
        if (GetParam() == First::Bullet) RegisterAgain(other);
        return bullet;
    }
};

TEST_P(ContactOrder, BulletAndBrick) {
    Brick* brick = MakeBrick(4, kAside);
    Bullet* bullet = BulletInto(brick->m_collider.Get(), kAside, 2);
    bullet->Launch(0.f, 1);
    runtime->Frame(0.02f);
    EXPECT_EQ(brick->hp, 0);
    EXPECT_FALSE(brick->m_collider->enabled());
    // A level-2 bullet has 6 points; breaking the brick costs it 4, and it flies on with 2.
    EXPECT_EQ(bullet->hp, 2);
    EXPECT_TRUE(Visible(*bullet));
}

TEST_P(ContactOrder, BulletAndHexagon) {
    auto* hexagon = runtime->FindObjectOfType<HexagonObstacle>();
    ASSERT_NE(hexagon, nullptr);
    const int32_t hp = hexagon->hp;
    // A level-9 bullet deals 27, so the hexagon may have no more than that if one hit is to break
    // it.
    ASSERT_LE(hp, 27);
    const Vector3 at = hexagon->transform()->position() + Vector3{0.f, 0.3f, 0.f};
    Bullet* bullet = BulletInto(hexagon->GetComponent<BoxCollider>(), at, 9);
    bullet->Launch(0.f, 1);
    runtime->Frame(0.02f);
    EXPECT_FALSE(hexagon->gameObject()->activeSelf());
    EXPECT_EQ(hexagon->hp, hp - 27);
    EXPECT_TRUE(hexagon->cashDrop->m_collider->enabled());
    // A hexagon uses up the whole bullet, even when it has fewer points than the bullet deals; a
    // brick only takes its own points off.
    EXPECT_FALSE(Visible(*bullet));
    EXPECT_TRUE(Shown(bullet->hitParticles));
}

TEST_P(ContactOrder, BulletAndFireRateBooster) {
    GameObject* object = Make(*Scenes::BoosterKinds()[0].prefab, kAside);
    auto* booster = object->GetComponent<FireRateBooster>();
    // Checks that the first kind really is a fire rate booster before its value is read.
    ASSERT_NE(booster, nullptr);
    const int32_t value = booster->m_value;
    Bullet* bullet = BulletInto(object->GetComponent<BoxCollider>(), kAside + Vector3{0.f, 0.3f, 0.f}, 3);
    bullet->Launch(0.f, 4);
    runtime->Frame(0.02f);
    // The booster rises by the bullet's damage, the 4 passed to Launch, not by the 9 points of a
    // level-3 bullet. It swallows the bullet but stays on the track.
    EXPECT_EQ(booster->m_value, value + 4);
    EXPECT_FALSE(bullet->fired);
    EXPECT_TRUE(object->activeSelf());
}

TEST_P(ContactOrder, BulletsFlyThroughCloneAndSizeUpBoosters) {
    for (const BoosterPrefab& kind : Scenes::BoosterKinds()) {
        GameObject* object = Make(*kind.prefab, kAside);
        if (object->GetComponent<FireRateBooster>()) {
            // This kind stops bullets and has its own test. It is switched off because it stands
            // where the next kinds will be placed.
            object->SetActive(false);
            continue;
        }
        Bullet* bullet = BulletInto(object->GetComponent<BoxCollider>(), kAside + Vector3{0.f, 0.3f, 0.f}, 3);
        bullet->Launch(0.f, 4);
        runtime->Frame(0.02f);
        EXPECT_TRUE(Visible(*bullet)) << kind.prefab->name;
        EXPECT_TRUE(bullet->fired) << kind.prefab->name;
        // Three points for each of its three levels: flying through costs the bullet nothing.
        EXPECT_EQ(bullet->hp, 9) << kind.prefab->name;
        EXPECT_TRUE(object->activeSelf()) << kind.prefab->name;
        if (auto* clone = object->GetComponent<CloneBooster>()) {
            EXPECT_GE(clone->clones, 2);
        }
        // The kinds share one spot, so both objects are removed before the next pair is made.
        object->SetActive(false);
        bullet->gameObject()->SetActive(false);
    }
}

TEST_P(ContactOrder, DroppedCoinsStayWhenABulletPassesThem) {
    auto* hexagon = runtime->FindObjectOfType<HexagonObstacle>();
    CashDrop* drop = hexagon->cashDrop.Get();
    hexagon->DropReward();
    const int32_t cash = GlobalValues::CashPickedByPlayer;
    Bullet* bullet = BulletInto(drop->m_collider.Get(), drop->transform()->position() + Vector3{0.f, 0.3f, 0.f}, 3);
    // The bullet overlaps the coins for a whole frame; only the carrier may collect them.
    bullet->Launch(0.f, 1);
    runtime->Frame(0.02f);
    EXPECT_TRUE(drop->m_collider->enabled());
    EXPECT_EQ(GlobalValues::CashPickedByPlayer, cash);
    EXPECT_TRUE(Visible(*bullet));
}

// The carrier's side of a contact: a trigger with a kinematic body, as everything that moves along the
// track has (TrackLayout.h), carrying a Player unless `asCarrier` is false.
GameObject* MakeMover(Vector3 at, bool asCarrier) {
    GameObject* mover = GameObject::Create(asCarrier ? "Carrier" : "Mover");
    mover->transform()->SetPosition(at);
    auto* box = mover->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {0.6f, 0.6f, 0.6f};
    // Half the height, so the box stands on the ground and reaches from 0 to 0.6.
    box->center = {0.f, 0.3f, 0.f};
    mover->AddComponent<Rigidbody>()->isKinematic = true;
    if (asCarrier) mover->AddComponent<Player>();
    return mover;
}

class CashContact : public ContactOrder {
protected:
    // Coins dropped by a hexagon of the track, moved aside where only the mover meets them.
    CashDrop* DroppedCoins() {
        auto* hexagon = runtime->FindObjectOfType<HexagonObstacle>();
        CashDrop* drop = hexagon->cashDrop.Get();
        hexagon->DropReward();
        // Moves the parent, so the coins keep their own place beneath it.
        drop->transform()->parent()->SetPosition(kAside);
        return drop;
    }
    GameObject* MoverInto(CashDrop* drop, bool asCarrier) {
        GameObject* mover = MakeMover(kAside, asCarrier);
        // Here the coins exist before the mover, so registering them again puts the mover first.
        // In this suite First::Bullet therefore stands for the coins and First::Other for the
        // mover, as the instance names below say.
        if (GetParam() == First::Other) RegisterAgain(drop->m_collider.Get());
        return mover;
    }
};

TEST_P(CashContact, TheCarrierPicksTheCoinsUpOnce) {
    CashDrop* drop = DroppedCoins();
    const int32_t cash = GlobalValues::CashPickedByPlayer, value = drop->m_value;
    // With a value of zero, coins paid once, twice or not at all would look the same.
    ASSERT_GT(value, 0);
    MoverInto(drop, true);
    // The carrier stays on the coins for three frames, yet they are paid once.
    Frames(3, 0.02f);
    EXPECT_EQ(GlobalValues::CashPickedByPlayer, cash + value);
    EXPECT_FALSE(Shown(drop->m_mesh));
    EXPECT_FALSE(drop->m_collider->enabled());
    EXPECT_TRUE(Shown(drop->collectParticle));
}

TEST_P(CashContact, BackingUpForAContinueClearsTheCoinsWithoutPayingThem) {
    CashDrop* drop = DroppedCoins();
    const int32_t cash = GlobalValues::CashPickedByPlayer;
    GameObject* carrier = MoverInto(drop, true);
    // Set before the first frame, so the contact already finds the carrier going back.
    carrier->GetComponent<Player>()->isGoingBackToContinue = true;
    Frames(3, 0.02f);
    EXPECT_EQ(GlobalValues::CashPickedByPlayer, cash);
    // The coins are switched off as a whole, while a normal pick-up hides only the mesh and
    // collider and shows its particles.
    EXPECT_FALSE(drop->gameObject()->activeSelf());
}

TEST_P(CashContact, AnythingButTheCarrierLeavesTheCoins) {
    CashDrop* drop = DroppedCoins();
    const int32_t cash = GlobalValues::CashPickedByPlayer;
    MoverInto(drop, false);
    Frames(3, 0.02f);
    EXPECT_EQ(GlobalValues::CashPickedByPlayer, cash);
    EXPECT_TRUE(drop->m_collider->enabled());
    EXPECT_TRUE(drop->gameObject()->activeSelf());
}

// A derived suite needs its own instantiation; the one for ContactOrder does not run these tests,
// nor does this one repeat those of ContactOrder.
INSTANTIATE_TEST_SUITE_P(BothOrders, CashContact, ::testing::Values(First::Bullet, First::Other),
                         [](const auto& info) { return info.param == First::Bullet ? "CoinsFirst" : "CarrierFirst"; });

INSTANTIATE_TEST_SUITE_P(BothOrders, ContactOrder, ::testing::Values(First::Bullet, First::Other),
                         [](const auto& info) { return info.param == First::Bullet ? "BulletFirst" : "OtherFirst"; });

}  // namespace
}  // namespace RunTest
