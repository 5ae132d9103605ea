/*
 * Runs a carrier through short simulated stretches and checks what contacts, the back-up of a
 * continue, steering and forward movement do to it. The contact tests are table driven: a row
 * places one thing, may adjust it afterwards, and checks the outcome, while a shared body
 * launches, sets a known gun state and lets time pass. The other tests launch first, overwrite
 * positions and settings by hand, then call the player or the movement directly. State is set
 * after the launch throughout, except for a thing that has to register ahead of the carrier.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "run/CarrierFixture.h"

namespace RunTest {
namespace {

// What the carrier does with each thing it can touch, with the thing's collider registered before
// the carrier's or after it: the engine tells the first-registered side first, and a handler that
// switches a collider off silences the other side.
struct ContactCase {
    std::string name;
    std::function<GameObject*(CarrierTest&, Vector3)> place;
    // Runs after the simulated time, so it sees the settled result; it receives the object that
    // place returned.
    std::function<void(CarrierTest&, GameObject*)> check;
    // Editor values of the thing that its own waking would otherwise replace.
    std::function<void(GameObject*)> set = nullptr;
};
// Lets the test framework print a failing parameter as its readable name.
std::ostream& operator<<(std::ostream& out, const ContactCase& c) { return out << c.name; }

class CarrierContact : public CarrierTest, public ::testing::WithParamInterface<std::tuple<ContactCase, bool>> {
protected:
    static constexpr Vector3 kAhead{0.f, 0.f, 1.f};
    // Filled on one of two paths, during the launch or just after it, so it is null until the
    // thing has been placed.
    GameObject* thing = nullptr;
    const ContactCase& Case() const { return std::get<0>(GetParam()); }
    bool ThingFirst() const { return std::get<1>(GetParam()); }
};

// Builds a row for an obstacle with the given hp. Both lambdas capture by value because they
// outlive this call. With ends true, the chance must be taken and forward movement off; with
// false, the exact reverse.
ContactCase Obstacle(const std::string& name, int32_t hp, bool ends) {
    return {name,
            [hp](CarrierTest& t, Vector3 at) {
                auto* o = t.Place<StandInObstacle>("Obstacle", at);
                o->hp = hp;
                return o->gameObject();
            },
            [ends](CarrierTest& t, GameObject*) {
                EXPECT_EQ(t.game->chanceTaken, ends);
                EXPECT_EQ(t.movement->moveForward, !ends);
            }};
}

const ContactCase kContacts[] = {
    Obstacle("StandingObstacleEndsTheRun", 3, true),
    Obstacle("BrokenObstacleIsIgnored", 0, false),
    {"FireRateBoosterChangesTheIntervalAndGoes",
     [](CarrierTest& t, Vector3 at) { return t.Place<FireRateBooster>("FireRateBooster", at)->gameObject(); },
     [](CarrierTest& t, GameObject* thing) {
         // The shared body starts the interval at 0.6, and the value of 55 set below must bring it
         // to 0.5.
         EXPECT_NEAR(t.guns->fireRate, 0.5f, 1e-5f);
         EXPECT_FALSE(thing->activeSelf());
     },
     [](GameObject* thing) { thing->GetComponent<FireRateBooster>()->m_value = 55; }},
    {"CloneBoosterGivesLoadedGunsMoreBulletsPerVolley",
     [](CarrierTest& t, Vector3 at) {
         auto* b = t.Place<CloneBooster>("CloneBooster", at);
         b->clones = 3;
         return b->gameObject();
     },
     [](CarrierTest& t, GameObject* thing) {
         // The gun starts with 1 clone and the booster carries 3, so the expected 3 shows the
         // value replacing the old one; adding would give 4.
         EXPECT_EQ(t.gunList[0]->clones, 3);
         EXPECT_EQ(t.gunList[1]->clones, 0);  // not loaded
         EXPECT_FALSE(thing->activeSelf());
     }},
    {"OtherPhysicalBoosterOnlyGoes",
     [](CarrierTest& t, Vector3 at) { return t.Place<StandInPhysicalBooster>("PhysicalBooster", at)->gameObject(); },
     [](CarrierTest& t, GameObject* thing) {
         // Still the 1 that the shared body set: this booster is used up without touching the
         // guns.
         EXPECT_EQ(t.gunList[0]->clones, 1);
         EXPECT_FALSE(thing->activeSelf());
     }},
    {"SizeUpBoosterScalesUpLoadedGunsBullets",
     [](CarrierTest& t, Vector3 at) { return t.Place<SizeUpBooster>("SizeUpBooster", at)->gameObject(); },
     [](CarrierTest& t, GameObject* thing) {
         EXPECT_TRUE(t.gunList[0]->scaledUp);
         EXPECT_FALSE(t.gunList[1]->scaledUp);
         EXPECT_FALSE(thing->activeSelf());
     }},
    {"FinishLineStartsWaitingForTheLastBulletOnce",
     [](CarrierTest&, Vector3 at) {
         GameObject* line = GameObject::Create("FinishLine");
         line->tag = GlobalValues::FINISH_LINE_TAG;
         line->transform()->localPosition = at;
         line->AddComponent<BoxCollider>()->size = {4.f, 1.f, 0.2f};
         return line;
     },
     [](CarrierTest& t, GameObject* thing) {
         EXPECT_TRUE(t.guns->HandlingTransition());
         // The line stays visible, but its collider is off, so a later touch cannot start the
         // waiting again.
         EXPECT_FALSE(thing->GetComponent<BoxCollider>()->enabled());
         EXPECT_TRUE(thing->activeSelf());
     }},
};

TEST_P(CarrierContact, DeliversItsEffectWhicheverSideRegisteredFirst) {
    // The hook must be assigned ahead of Launch, which is what makes the thing register before the
    // carrier does.
    if (ThingFirst()) before = [this] { thing = Case().place(*this, kAhead); };
    Launch();
    if (!ThingFirst()) thing = Case().place(*this, kAhead);
    // Applied after the launch in both orders, because a thing placed by the hook has already
    // woken by now.
    if (Case().set) Case().set(thing);
    // A loaded gun, so that the boosters have someone to change.
    guns->SelectGun(gunList[0]);
    gunList[0]->clones = 1;
    guns->fireRate = 0.6f;
    // The board's last bullet far behind, so that the guns keep waiting for it.
    GameObject* last = GameObject::Create("LastBullet");
    last->transform()->localPosition = {0.f, 0.f, -50.f};
    board.grid->FirstBullet = last;
    // The carrier has to drive into the thing, one unit ahead; the obstacle rows also read this
    // flag afterwards to tell whether the run ended.
    movement->moveForward = true;
    RunFor(0.5f, kStep);
    Case().check(*this, thing);
}

// Seven rows in two orders give fourteen tests. Row names become part of the test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Things, CarrierContact, ::testing::Combine(::testing::ValuesIn(kContacts), ::testing::Bool()),
                         [](const auto& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) ? "_ThingFirst" : "_CarrierFirst");
                         });

TEST_F(CarrierTest, WhileBackingUpEverythingTouchedDisappearsAndTheRunGoesOn) {
    Launch();
    // Backing up twenty units from z 5 leads towards -15, so the carrier passes the obstacle at 2
    // and then the booster at -4.
    movement->transformToMove->transform()->localPosition = {0.f, 0.f, 5.f};
    auto* obstacle = Place<StandInObstacle>("Obstacle", {0.f, 0.f, 2.f});
    auto* booster = Place<FireRateBooster>("FireRateBooster", {0.f, 0.f, -4.f});
    booster->m_value = 70;
    guns->fireRate = 0.6f;
    player->ContinueLevel();
    EXPECT_TRUE(player->isGoingBackToContinue);
    // Just short of the 3.25 s that the back-up takes, so both contacts happen while the carrier
    // is still going backwards.
    RunFor(3.2f, kStep);
    EXPECT_FALSE(obstacle->gameObject()->activeSelf());
    EXPECT_FALSE(booster->gameObject()->activeSelf());
    EXPECT_FALSE(game->chanceTaken);
    // The booster vanished without paying out: its value of 70 left the interval alone.
    EXPECT_FLOAT_EQ(guns->fireRate, 0.6f);
}

TEST_F(CarrierTest, TheContinueBacksUpTwentyUnitsAfterAQuarterSecondThenRunsOnUnderThePlayer) {
    Launch();
    Transform* carrier = movement->transformToMove->transform();
    carrier->localPosition = {0.3f, 0.f, 40.f};
    movement->speed = 0.f;  // so that the end of the back-up stays where it is
    player->ContinueLevel();
    RunFor(0.2f, kStep);
    EXPECT_FLOAT_EQ(carrier->position().z, 40.f);  // still the delay
    // 1.7 s in all, well inside the movement, hence the strict bounds between start and end.
    RunFor(1.5f, kStep);
    EXPECT_LT(carrier->position().z, 40.f);
    EXPECT_GT(carrier->position().z, 20.f);
    EXPECT_TRUE(player->isGoingBackToContinue);
    EXPECT_FALSE(movement->moveForward);
    RunFor(1.6f, kStep);  // 3.3 s in all: past the 3.25 s of the back-up
    EXPECT_FLOAT_EQ(carrier->position().z, 20.f);
    EXPECT_FALSE(player->isGoingBackToContinue);
    EXPECT_TRUE(movement->moveForward);
    EXPECT_TRUE(movement->moveSideways);
    EXPECT_FLOAT_EQ(carrier->position().x, 0.3f);
}

// ---- steering ----

TEST_F(CarrierTest, SteeringMayOvershootALimitAndMustMakeItUpBeforeTheCarrierMovesBack) {
    Launch();
    // The limits are -1 and 1, the current value is 0.9, and a drag is scaled by 0.5.
    movement->MovementLocks = {-1.f, 1.f, 0.9f, 0.5f};
    movement->moveSideways = true;
    Transform* carrier = movement->transformToMove->transform();
    carrier->localPosition = {0.9f, 0.f, 3.f};
    // 0.9 + 1 * 0.5 = 1.4 is kept as the current value, while the carrier itself is held at the
    // limit of 1.
    movement->MouseDrag(1.f);
    EXPECT_FLOAT_EQ(movement->MovementLocks.Current, 1.4f);
    EXPECT_FLOAT_EQ(carrier->localPosition.x, 1.f);
    movement->MouseDrag(1.f);  // already past the limit: no further
    EXPECT_FLOAT_EQ(movement->MovementLocks.Current, 1.4f);
    // Of the 0.5 taken back, 0.4 only undoes the overshoot; the remaining 0.1 moves the carrier
    // from 1 to 0.9.
    movement->MouseDrag(-1.f);
    EXPECT_FLOAT_EQ(movement->MovementLocks.Current, 0.9f);
    EXPECT_FLOAT_EQ(carrier->localPosition.x, 0.9f);
    EXPECT_FLOAT_EQ(carrier->localPosition.z, 3.f);
}

TEST_F(CarrierTest, WithoutSidewaysMovementTheFingerNeitherSteersNorMovesTheCarrier) {
    Launch();
    Transform* carrier = movement->transformToMove->transform();
    // Sideways movement has not been switched on here, so even a large drag must not build up a
    // hidden offset in the current value.
    movement->MouseDrag(5.f);
    movement->MouseDown();
    EXPECT_FLOAT_EQ(carrier->localPosition.x, 0.f);
    EXPECT_FLOAT_EQ(movement->MovementLocks.Current, 0.f);
    EXPECT_FALSE(movement->moveForward);
    // In the automatic run lifting the finger does not stop it.
    movement->AutoMoveForward();
    movement->MouseUp();
    EXPECT_TRUE(movement->moveForward);
}

TEST_F(CarrierTest, ForwardMovementIsSpeedTimesFrameTimeAlongZOnly) {
    Launch();
    Transform* carrier = movement->transformToMove->transform();
    carrier->localPosition = {0.4f, 0.2f, 1.f};
    movement->speed = 6.f;
    movement->EnableForwardMovement();
    Frames(30);
    // Thirty frames of 1/60 s are half a second, so speed 6 adds 3 to the starting 1.
    EXPECT_NEAR(carrier->position().z, 1.f + 6.f * 30.f / 60.f, 1e-4f);
    EXPECT_FLOAT_EQ(carrier->position().x, 0.4f);
    EXPECT_FLOAT_EQ(carrier->position().y, 0.2f);
    movement->Stop();
    // Without the stop, these five frames would carry it another 0.5 past 4.
    Frames(5);
    EXPECT_NEAR(carrier->position().z, 4.f, 1e-4f);
}

}  // namespace
}  // namespace RunTest
