#include "platform/engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/engine/physics/BodyIndex.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "support/RuntimeFixture.h"

namespace EngineTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Writes "<object>.<label> <- <other object>" to the journal for every begin-contact.
class ContactLog : public MonoBehaviour {
public:
    std::string label = "log";
    std::function<void(ContactLog&, Collider*)> onEnter;
    Collider* lastOther = nullptr;

protected:
    void OnTriggerEnter(Collider* other) override {
        lastOther = other;
        Journal().push_back(gameObject()->name + "." + label + " <- " + other->gameObject()->name);
        if (onEnter) onEnter(*this, other);
    }
};

class PhysicsTest : public RuntimeTest {
protected:
    // One fixed step per frame: after Launch the fixed clock trails the game clock by less than a step.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            double before = runtime->clock.fixedTime;
            runtime->Frame(runtime->clock.fixedDeltaTime);
            ASSERT_NEAR(runtime->clock.fixedTime - before, runtime->clock.fixedDeltaTime, 1e-9);
        }
    }
    PhysicsWorld& World() { return runtime->System<PhysicsWorld>(); }

    // A kinematic trigger sphere, the shape of a bullet.
    static GameObject* Bullet(const std::string& name, Vector3 at, float radius = 0.1f) {
        GameObject* o = GameObject::Create(name);
        o->transform()->localPosition = at;
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->radius = radius;
        sphere->isTrigger = true;
        o->AddComponent<Rigidbody>();
        o->AddComponent<ContactLog>();
        return o;
    }
    // A solid box without a body, the shape of a brick.
    static GameObject* Brick(const std::string& name, Vector3 at, Vector3 size = {0.5f, 0.5f, 0.5f}) {
        GameObject* o = GameObject::Create(name);
        o->transform()->localPosition = at;
        o->AddComponent<BoxCollider>()->size = size;
        o->AddComponent<ContactLog>();
        return o;
    }
};

TEST_F(PhysicsTest, TriggerEnterFiresOncePerOverlapAndAgainAfterLeavingAndComingBack) {
    Launch();
    GameObject* bullet = Bullet("Bullet", {0.f, 0.f, 0.f});
    Brick("Brick", {0.f, 0.f, 0.2f});
    Step(5);
    EXPECT_THAT(Journal(), ElementsAre("Bullet.log <- Brick", "Brick.log <- Bullet"));
    EXPECT_EQ(World().OverlapCount(), 1u);

    bullet->transform()->localPosition = {0.f, 0.f, 5.f};
    Step(2);
    EXPECT_EQ(World().OverlapCount(), 0u);
    bullet->transform()->localPosition = {0.f, 0.f, 0.1f};
    Step(3);
    EXPECT_THAT(Journal(), ElementsAre("Bullet.log <- Brick", "Brick.log <- Bullet", "Bullet.log <- Brick",
                                       "Brick.log <- Bullet"));
}

// Switching a collider off while it overlaps ends the overlap silently; switching it back on while
// still overlapping is a new begin-contact.
enum class Interruption {
    DisableTrigger,
    DisableOther,
    DeactivateTriggerObject,
    DeactivateOtherObject,
    DeactivateBodyParent
};

std::string InterruptionName(const ::testing::TestParamInfo<Interruption>& info) {
    static const char* const names[] = {"DisableTrigger", "DisableOther", "DeactivateTriggerObject",
                                        "DeactivateOtherObject", "DeactivateBodyParent"};
    return names[static_cast<int>(info.param)];
}

void PrintTo(Interruption i, std::ostream* os) { *os << InterruptionName({i, 0}); }

class TriggerInterruptionTest : public PhysicsTest, public ::testing::WithParamInterface<Interruption> {};

TEST_P(TriggerInterruptionTest, SwitchingOffEndsTheOverlapAndSwitchingOnBeginsANewOne) {
    Launch();
    // The bullet's body sits on its parent, as the guns carry theirs.
    GameObject* ship = GameObject::Create("Ship");
    ship->AddComponent<Rigidbody>();
    GameObject* bullet = GameObject::Create("Bullet", ship->transform());
    auto* sphere = bullet->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.2f;
    bullet->AddComponent<ContactLog>();
    GameObject* brick = Brick("Brick", {0.f, 0.f, 0.3f});
    auto* box = brick->GetComponent<BoxCollider>();

    auto set = [&](bool on) {
        switch (GetParam()) {
            case Interruption::DisableTrigger:
                sphere->SetEnabled(on);
                break;
            case Interruption::DisableOther:
                box->SetEnabled(on);
                break;
            case Interruption::DeactivateTriggerObject:
                bullet->SetActive(on);
                break;
            case Interruption::DeactivateOtherObject:
                brick->SetActive(on);
                break;
            case Interruption::DeactivateBodyParent:
                ship->SetActive(on);
                break;
        }
    };

    Step(2);
    ASSERT_THAT(Journal(), UnorderedElementsAre("Bullet.log <- Brick", "Brick.log <- Bullet"));
    set(false);
    Step(3);
    EXPECT_EQ(Journal().size(), 2u);
    EXPECT_EQ(World().OverlapCount(), 0u);
    set(true);
    Step(3);
    ASSERT_EQ(Journal().size(), 4u);
    EXPECT_THAT(std::vector<std::string>(Journal().begin() + 2, Journal().end()),
                UnorderedElementsAre("Bullet.log <- Brick", "Brick.log <- Bullet"));
    EXPECT_EQ(World().OverlapCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Each, TriggerInterruptionTest,
                         ::testing::Values(Interruption::DisableTrigger, Interruption::DisableOther,
                                           Interruption::DeactivateTriggerObject, Interruption::DeactivateOtherObject,
                                           Interruption::DeactivateBodyParent),
                         InterruptionName);

// Which overlapping pairs report at all: a trigger on one side and a body on at least one side, and
// never two colliders of the same object or the same body.
enum class Body { None, Own, Parent };
struct PairRule {
    const char* name;
    bool triggerA, triggerB;
    Body bodyA, bodyB;
    bool sharedBody;  // both objects are children of one object carrying the body
    bool sameObject;  // both colliders on one object (with a body of its own)
    bool reports;
    friend void PrintTo(const PairRule& p, std::ostream* os) { *os << p.name; }
};

class TriggerPairRuleTest : public PhysicsTest, public ::testing::WithParamInterface<PairRule> {};

TEST_P(TriggerPairRuleTest, ReportsOnlyWhenTheRulesAllow) {
    const PairRule& rule = GetParam();
    Launch();
    auto attach = [](GameObject* o, bool trigger) {
        auto* s = o->AddComponent<SphereCollider>();
        s->radius = 0.5f;
        s->isTrigger = trigger;
    };
    if (rule.sameObject) {
        GameObject* o = GameObject::Create("A");
        o->AddComponent<Rigidbody>();
        attach(o, rule.triggerA);
        attach(o, rule.triggerB);
        o->AddComponent<ContactLog>();
    } else {
        GameObject* shared = nullptr;
        if (rule.sharedBody) {
            shared = GameObject::Create("Body");
            shared->AddComponent<Rigidbody>();
        }
        auto make = [&](const char* name, Vector3 at, bool trigger, Body body) {
            Transform* parent = shared ? shared->transform() : nullptr;
            if (body == Body::Parent) {
                GameObject* holder = GameObject::Create(std::string(name) + "Body", parent);
                holder->AddComponent<Rigidbody>();
                parent = holder->transform();
            }
            GameObject* o = GameObject::Create(name, parent);
            o->transform()->SetPosition(at);
            if (body == Body::Own) o->AddComponent<Rigidbody>();
            attach(o, trigger);
            o->AddComponent<ContactLog>();
        };
        make("A", {0.f, 0.f, 0.f}, rule.triggerA, rule.bodyA);
        make("B", {0.f, 0.f, 0.6f}, rule.triggerB, rule.bodyB);
    }
    Step(2);
    if (rule.reports)
        EXPECT_THAT(Journal(), ElementsAre("A.log <- B", "B.log <- A"));
    else
        EXPECT_THAT(Journal(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TriggerPairRuleTest,
    ::testing::Values(PairRule{"TriggerWithBodyAgainstSolid", true, false, Body::Own, Body::None, false, false, true},
                      PairRule{"TriggerAgainstSolidWithBody", true, false, Body::None, Body::Own, false, false, true},
                      PairRule{"TriggerWithBodyOnParent", true, false, Body::Parent, Body::None, false, false, true},
                      PairRule{"TwoTriggersWithBodies", true, true, Body::Own, Body::Own, false, false, true},
                      PairRule{"TwoTriggersWithoutBodies", true, true, Body::None, Body::None, false, false, false},
                      PairRule{"TriggerAndSolidWithoutBodies", true, false, Body::None, Body::None, false, false,
                               false},
                      PairRule{"TwoSolidsWithBodies", false, false, Body::Own, Body::Own, false, false, false},
                      PairRule{"TriggersUnderOneBody", true, true, Body::None, Body::None, true, false, false},
                      PairRule{"TriggersOnOneObject", true, true, Body::None, Body::None, false, true, false}),
    [](const ::testing::TestParamInfo<PairRule>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BodiesAddedOrRemovedWhileRunningCountFromTheNextStep) {
    Launch();
    GameObject* ship = GameObject::Create("Ship");
    GameObject* bullet = GameObject::Create("Bullet", ship->transform());
    auto* sphere = bullet->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.2f;
    bullet->AddComponent<ContactLog>();
    Brick("Brick", {0.f, 0.f, 0.3f});
    auto reenter = [&] {
        ship->transform()->localPosition = {0.f, 0.f, 10.f};
        Step(1);
        ship->transform()->localPosition = {};
        Step(1);
    };
    Step(1);
    EXPECT_THAT(Journal(), IsEmpty());  // no body anywhere yet

    auto* first = ship->AddComponent<Rigidbody>();
    Step(1);
    EXPECT_EQ(Journal().size(), 2u);

    // Two bodies on one object: it stays a body until the last one goes.
    ship->AddComponent<Rigidbody>();
    Destroy(first);
    reenter();
    EXPECT_EQ(Journal().size(), 4u);

    Destroy(ship->GetComponent<Rigidbody>());
    reenter();
    EXPECT_EQ(Journal().size(), 4u);
    EXPECT_EQ(sphere->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsTest, BothSidesGetTheContactWithTheOthersColliderDisabledScriptsIncluded) {
    Launch();
    // Side A is the collider registered first, whatever the order the objects were made in.
    GameObject* bullet = Bullet("Bullet", {0.f, 0.f, 0.f});
    bullet->GetComponent<ContactLog>()->label = "first";
    auto* second = bullet->AddComponent<ContactLog>();
    second->label = "second";
    second->SetEnabled(false);
    GameObject* brick = Brick("Brick", {0.f, 0.f, 0.3f});
    // The other pair, made the other way round: the brick's collider registers before the bullet's.
    GameObject* laterBrick = Brick("LaterBrick", {5.f, 0.f, 0.f});
    GameObject* laterBullet = Bullet("LaterBullet", {5.f, 0.f, 0.2f});
    Step(1);
    EXPECT_THAT(Journal(), ElementsAre("Bullet.first <- Brick", "Bullet.second <- Brick", "Brick.log <- Bullet",
                                       "LaterBrick.log <- LaterBullet", "LaterBullet.log <- LaterBrick"));
    EXPECT_EQ(second->lastOther, brick->GetComponent<BoxCollider>());
    EXPECT_EQ(brick->GetComponent<ContactLog>()->lastOther, bullet->GetComponent<SphereCollider>());
    EXPECT_EQ(laterBrick->GetComponent<ContactLog>()->lastOther, laterBullet->GetComponent<SphereCollider>());
}

// A bullet overlapping two bricks at once: what it does in its first callback decides who hears of
// the second contact in the same step.
struct InCallback {
    const char* name;
    std::function<void(ContactLog& self, Collider* other)> act;
    std::vector<std::string> expected;
    friend void PrintTo(const InCallback& p, std::ostream* os) { *os << p.name; }
};

class TriggerInCallbackTest : public PhysicsTest, public ::testing::WithParamInterface<InCallback> {};

TEST_P(TriggerInCallbackTest, LivenessIsCheckedBeforeEveryDelivery) {
    Launch();
    GameObject* bullet = Bullet("Bullet", {0.f, 0.f, 0.f}, 0.3f);
    bullet->AddComponent<ContactLog>()->label = "after";  // hears of it after the one that acts
    Brick("Left", {-0.3f, 0.f, 0.f});
    Brick("Right", {0.3f, 0.f, 0.f});
    bool acted = false;
    bullet->GetComponent<ContactLog>()->onEnter = [&](ContactLog& self, Collider* other) {
        if (acted) return;
        acted = true;
        GetParam().act(self, other);
    };
    Step(1);
    EXPECT_EQ(Journal(), GetParam().expected);
    Step(2);  // nothing is delivered late either
    EXPECT_EQ(Journal(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TriggerInCallbackTest,
    ::testing::Values(
        InCallback{"Nothing",
                   [](ContactLog&, Collider*) {},
                   {"Bullet.log <- Left", "Bullet.after <- Left", "Left.log <- Bullet", "Bullet.log <- Right",
                    "Bullet.after <- Right", "Right.log <- Bullet"}},
        InCallback{"DisableOwnCollider",
                   [](ContactLog& self, Collider*) { self.GetComponent<SphereCollider>()->SetEnabled(false); },
                   {"Bullet.log <- Left"}},
        InCallback{"DeactivateOwnObject",
                   [](ContactLog& self, Collider*) { self.gameObject()->SetActive(false); },
                   {"Bullet.log <- Left"}},
        InCallback{"DisableTheOtherCollider",
                   [](ContactLog&, Collider* other) { other->SetEnabled(false); },
                   {"Bullet.log <- Left", "Bullet.log <- Right", "Bullet.after <- Right", "Right.log <- Bullet"}},
        // Destroy takes effect at the end of the frame: until then the bullet is still there.
        InCallback{"DestroyOwnObject",
                   [](ContactLog& self, Collider*) { Destroy(self.gameObject()); },
                   {"Bullet.log <- Left", "Bullet.after <- Left", "Left.log <- Bullet", "Bullet.log <- Right",
                    "Bullet.after <- Right", "Right.log <- Bullet"}}),
    [](const ::testing::TestParamInfo<InCallback>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DestroyedObjectEndsTheOverlapAndItsReplacementIsANewContact) {
    Launch();
    Bullet("Bullet", {0.f, 0.f, 0.f});
    GameObject* brick = Brick("Brick", {0.f, 0.f, 0.2f});
    Step(1);
    ASSERT_EQ(Journal().size(), 2u);
    Destroy(brick);
    Step(1);  // the destroy is carried out at the end of this frame
    Step(1);
    EXPECT_EQ(World().OverlapCount(), 0u);
    EXPECT_EQ(World().ColliderCount(), 1u);
    // A new brick in the same place, possibly in the same memory, is a new contact.
    Brick("Brick2", {0.f, 0.f, 0.2f});
    Step(2);
    EXPECT_THAT(Journal(), ElementsAre("Bullet.log <- Brick", "Brick.log <- Bullet", "Bullet.log <- Brick2",
                                       "Brick2.log <- Bullet"));
}

// Bricks are shuffled within their columns, so a bullet meets them out of the order they were
// made in: a contact with an earlier brick that starts while one with a later brick goes on is
// still new, and must not be taken for the one already there.
TEST_F(PhysicsTest, ContactWithAnEarlierColliderBeginsWhileOneWithALaterGoesOn) {
    Launch();
    Bullet("Bullet", {0.f, 0.f, 0.f});
    GameObject* early = Brick("Early", {0.f, 0.f, 5.f});
    Brick("Late", {0.f, 0.f, 0.3f});
    Step(2);
    ASSERT_THAT(Journal(), ElementsAre("Bullet.log <- Late", "Late.log <- Bullet"));
    early->transform()->localPosition = {0.f, 0.f, -0.3f};
    Step(2);
    EXPECT_THAT(Journal(),
                ElementsAre("Bullet.log <- Late", "Late.log <- Bullet", "Bullet.log <- Early", "Early.log <- Bullet"));
    EXPECT_EQ(World().OverlapCount(), 2u);
}

TEST_F(PhysicsTest, ColliderWithABrokenTransformHidesNoOtherContact) {
    Launch();
    Bullet("Bullet", {0.f, 0.f, 0.f});
    // Registered between the two, so the sweep meets them before the brick: one would stop the
    // sweep along z, the other would pass every comparison and seem to touch everything.
    Brick("BrokenZ", {0.f, 0.f, std::nanf("")});
    Brick("BrokenY", {0.f, std::nanf(""), 0.f});
    Brick("Brick", {0.f, 0.f, 0.2f});
    Step(1);
    EXPECT_THAT(Journal(), ElementsAre("Bullet.log <- Brick", "Brick.log <- Bullet"));
}

TEST_F(PhysicsTest, ClosestPointOnBoundsClampsToTheAxisAlignedBox) {
    Launch();
    GameObject* boxObject = GameObject::Create("Box");
    boxObject->transform()->localPosition = {1.f, 0.f, 0.f};
    auto* box = boxObject->AddComponent<BoxCollider>();
    box->size = {2.f, 2.f, 2.f};
    auto* sphere = GameObject::Create("Sphere")->AddComponent<SphereCollider>();
    sphere->radius = 1.f;
    struct Case {
        Collider* collider;
        Vector3 point, expected;
    };
    const Case cases[] = {
        {box, {0.5f, 0.25f, -0.75f}, {0.5f, 0.25f, -0.75f}},  // inside: the point itself
        {box, {5.f, 0.5f, 0.f}, {2.f, 0.5f, 0.f}},            // beside a face
        {box, {-3.f, 4.f, -9.f}, {0.f, 1.f, -1.f}},           // past a corner
        // A sphere's bounds are its box: the corner, not a point of the sphere.
        {sphere, {10.f, 10.f, 10.f}, {1.f, 1.f, 1.f}},
        {sphere, {0.9f, 0.9f, 0.f}, {0.9f, 0.9f, 0.f}},
    };
    for (const Case& c : cases) {
        Vector3 got = c.collider->ClosestPointOnBounds(c.point);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-5f);
    }
    EXPECT_EQ(box->ClosestPointOnBounds({0.5f, 0.25f, -0.75f}), (Vector3{0.5f, 0.25f, -0.75f}));
}

TEST_F(PhysicsTest, BoundsFollowRotationAndScaleOfTheHierarchy) {
    Launch();
    const float r45 = std::sqrt(0.5f);
    struct Case {
        const char* name;
        Vector3 parentScale, euler, scale, size, center;
        Vector3 expectedCenter, expectedExtents;
    };
    const Case cases[] = {
        {"Plain", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {2, 1, 4}, {0, 0, 0}, {3, 0, 0}, {1, 0.5f, 2}},
        {"Yaw90SwapsXAndZ", {1, 1, 1}, {0, 90, 0}, {1, 1, 1}, {2, 1, 4}, {0, 0, 0}, {3, 0, 0}, {2, 0.5f, 1}},
        {"Yaw45", {1, 1, 1}, {0, 45, 0}, {1, 1, 1}, {2, 1, 2}, {0, 0, 0}, {3, 0, 0}, {2 * r45, 0.5f, 2 * r45}},
        {"ScaledAndOffset", {2, 1, 1}, {0, 0, 0}, {1, 3, -1}, {1, 1, 1}, {0.5f, 0, 0}, {4, 0, 0}, {1, 1.5f, 0.5f}},
        // The centre offset turns with the object: local +x becomes world -z under a 90° yaw.
        {"RotatedOffset", {1, 1, 1}, {0, 90, 0}, {1, 1, 1}, {1, 1, 1}, {1, 0, 0}, {3, 0, -1}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("Parent");
        parent->transform()->localScale = c.parentScale;
        GameObject* o = GameObject::Create("Box", parent->transform());
        o->transform()->SetPosition({3.f, 0.f, 0.f});
        o->transform()->SetLocalEulerAngles(c.euler);
        o->transform()->localScale = c.scale;
        auto* box = o->AddComponent<BoxCollider>();
        box->size = c.size;
        box->center = c.center;
        Bounds b = box->bounds();
        EXPECT_NEAR(b.center.x, c.expectedCenter.x, 1e-4f);
        EXPECT_NEAR(b.center.y, c.expectedCenter.y, 1e-4f);
        EXPECT_NEAR(b.center.z, c.expectedCenter.z, 1e-4f);
        EXPECT_NEAR(b.extents.x, c.expectedExtents.x, 1e-4f);
        EXPECT_NEAR(b.extents.y, c.expectedExtents.y, 1e-4f);
        EXPECT_NEAR(b.extents.z, c.expectedExtents.z, 1e-4f);
    }
    // A sphere's radius grows with the largest scale component, whatever its sign.
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->localScale = {1.f, -3.f, 2.f};
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->radius = 0.5f;
    EXPECT_NEAR(sphere->bounds().extents.x, 1.5f, 1e-5f);
    EXPECT_NEAR(sphere->bounds().extents.z, 1.5f, 1e-5f);
}

// The shapes themselves decide, not their boxes: a hexagon stands rotated on the track, and a bullet
// passing its bounding box's corner must not hit it.
TEST_F(PhysicsTest, ContactsFollowTheRealShapesInsideTheirBoxes) {
    Launch();
    struct Case {
        const char* name;
        bool box;  // the moving trigger is a box (else a sphere of radius 0.2)
        Vector3 at, euler;
        bool hits;
    };
    // Against a unit cube at the origin turned 45° about y: its bounds reach ±0.707 along x and z.
    const Case cases[] = {
        {"SphereInBoundsCornerOnly", false, {0.55f, 0.f, 0.55f}, {0, 0, 0}, false},
        {"SphereAtTheTurnedFace", false, {0.45f, 0.f, 0.45f}, {0, 0, 0}, true},
        {"SphereNearTheTurnedEdge", false, {0.85f, 0.f, 0.f}, {0, 0, 0}, true},
        {"BoxFaceToTheTurnedEdge", true, {1.15f, 0.f, 0.f}, {0, 0, 0}, true},
        {"BoxInBoundsCornerOnly", true, {0.95f, 0.f, 0.95f}, {0, 0, 0}, false},
        {"TurnedBoxesFaceToFace", true, {0.65f, 0.f, 0.65f}, {0, 45, 0}, true},
        {"TurnedBoxesFaceApart", true, {0.75f, 0.f, 0.75f}, {0, 45, 0}, false},
    };
    GameObject* hexagon = Brick("Hexagon", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f});
    hexagon->transform()->SetLocalEulerAngles({0.f, 45.f, 0.f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* probe = GameObject::Create(c.name);
        probe->transform()->localPosition = c.at;
        probe->transform()->SetLocalEulerAngles(c.euler);
        probe->AddComponent<Rigidbody>();
        if (c.box) {
            probe->AddComponent<BoxCollider>()->isTrigger = true;
        } else {
            auto* s = probe->AddComponent<SphereCollider>();
            s->radius = 0.2f;
            s->isTrigger = true;
        }
        Step(1);
        EXPECT_EQ(World().OverlapCount(), c.hits ? 1u : 0u);
        probe->SetActive(false);
    }
}

// Two convex solids meet exactly when an edge of one passes through the other, which clipping each
// edge against the other box's slabs decides without any separating axis.
bool EdgeOfFirstEntersSecond(const WorldShape& a, const WorldShape& b) {
    const float ha[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float hb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    auto corner = [&](int bits) {
        Vector3 p = a.center;
        for (int i = 0; i < 3; ++i)
            p += a.axes[i] * ((bits >> i & 1) ? ha[i] : -ha[i]);
        return p;
    };
    for (int bits = 0; bits < 8; ++bits)
        for (int axis = 0; axis < 3; ++axis) {
            if (bits >> axis & 1) continue;
            Vector3 p0 = corner(bits), p1 = corner(bits | 1 << axis);
            float lo = 0.f, hi = 1.f;
            for (int i = 0; i < 3 && lo <= hi; ++i) {
                float d0 = Vector3::Dot(p0 - b.center, b.axes[i]);
                float d1 = Vector3::Dot(p1 - b.center, b.axes[i]);
                float dd = d1 - d0;
                if (std::fabs(dd) < 1e-12f) {
                    if (std::fabs(d0) > hb[i]) hi = -1.f;
                    continue;
                }
                float t0 = (-hb[i] - d0) / dd, t1 = (hb[i] - d0) / dd;
                if (t0 > t1) std::swap(t0, t1);
                lo = std::max(lo, t0);
                hi = std::min(hi, t1);
            }
            if (lo <= hi) return true;
        }
    return false;
}

TEST(PhysicsShapeTest, TurnedBoxesOverlapExactlyWhenAnEdgePassesThroughTheOther) {
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto randomBox = [&] {
        Quaternion q = Quaternion::Euler(uniform(0.f, 360.f), uniform(0.f, 360.f), uniform(0.f, 360.f));
        return WorldShape::Box({uniform(-1.f, 1.f), uniform(-1.f, 1.f), uniform(-1.f, 1.f)},
                               {uniform(0.05f, 0.8f), uniform(0.05f, 0.8f), uniform(0.05f, 0.8f)}, q);
    };
    int overlapping = 0, separateWithinBounds = 0;
    for (int i = 0; i < 4000; ++i) {
        WorldShape a = randomBox(), b = randomBox();
        bool expected = EdgeOfFirstEntersSecond(a, b) || EdgeOfFirstEntersSecond(b, a);
        ASSERT_EQ(ShapesOverlap(a, b), expected) << "pair " << i;
        ASSERT_EQ(ShapesOverlap(b, a), expected) << "pair " << i;
        bool boundsMeet = Bounds::FromMinMax(a.min, a.max).Intersects(Bounds::FromMinMax(b.min, b.max));
        EXPECT_TRUE(boundsMeet || !expected) << "pair " << i << ": the bounds must contain the box";
        overlapping += expected;
        separateWithinBounds += boundsMeet && !expected;
    }
    // Both outcomes, and plenty of pairs that only the exact test can tell apart.
    EXPECT_GT(overlapping, 500);
    EXPECT_GT(separateWithinBounds, 200);
}

// The way tests against the test where the sphere stands, at many points along the way: wherever a
// point touches, the way touches no later than that; where the way says it touches, the sphere
// stands (within rounding) touching; at the ends both decide alike.
TEST(PhysicsShapeTest, WayTestsFindTheFirstMomentTheSphereTouches) {
    std::mt19937 rng(9);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto point = [&](float reach) {
        return Vector3{uniform(-reach, reach), uniform(-reach, reach), uniform(-reach, reach)};
    };
    auto along = [](Vector3 from, Vector3 to, float t) { return from + (to - from) * t; };
    constexpr int kSamples = 400;
    int touched = 0, touchedOnlyBetweenEnds = 0;
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE(i);
        const bool turned = i % 2 == 0;
        const WorldShape box =
            WorldShape::Box(point(0.5f), {uniform(0.02f, 0.6f), uniform(0.02f, 0.6f), uniform(0.02f, 0.6f)},
                            turned ? Quaternion::Euler(uniform(0.f, 360.f), uniform(0.f, 360.f), uniform(0.f, 360.f))
                                   : Quaternion::Identity());
        const Vector3 from = point(2.5f), to = i % 7 == 0 ? from : point(2.5f);
        const float radius = uniform(0.01f, 0.4f);
        const Vector3 otherFrom = point(1.f), otherTo = i % 3 == 0 ? otherFrom : point(1.f);
        const float otherRadius = uniform(0.01f, 0.4f);

        float boxTime = -1.f, sphereTime = -1.f;
        const bool hitsBox = PathTouchesBox(from, to, radius, box, boxTime);
        const bool hitsSphere = PathsTouch(from, to, radius, otherFrom, otherTo, otherRadius, sphereTime);
        int firstBox = -1, firstSphere = -1;
        for (int k = 0; k <= kSamples; ++k) {
            const float t = static_cast<float>(k) / kSamples;
            if (firstBox < 0 && SphereTouchesBox(along(from, to, t), radius, box)) firstBox = k;
            if (firstSphere < 0 && SpheresTouch(along(from, to, t), radius, along(otherFrom, otherTo, t), otherRadius))
                firstSphere = k;
        }
        constexpr float kRounding = 1e-4f;
        EXPECT_EQ(SphereTouchesBox(from, radius, box), hitsBox && boxTime == 0.f);
        EXPECT_EQ(SpheresTouch(from, radius, otherFrom, otherRadius), hitsSphere && sphereTime == 0.f);
        if (SphereTouchesBox(to, radius, box)) {
            EXPECT_TRUE(hitsBox);
        }
        if (SpheresTouch(to, radius, otherTo, otherRadius)) {
            EXPECT_TRUE(hitsSphere);
        }
        if (firstBox >= 0) {
            ASSERT_TRUE(hitsBox) << "a point of the way touches the box";
            EXPECT_LE(boxTime, static_cast<float>(firstBox) / kSamples + kRounding);
        }
        if (firstSphere >= 0) {
            ASSERT_TRUE(hitsSphere) << "a point of the way touches the sphere";
            EXPECT_LE(sphereTime, static_cast<float>(firstSphere) / kSamples + kRounding);
        }
        if (hitsBox) {
            EXPECT_GE(boxTime, 0.f);
            EXPECT_LE(boxTime, 1.f);
            EXPECT_TRUE(SphereTouchesBox(along(from, to, boxTime), radius + kRounding, box)) << boxTime;
        }
        if (hitsSphere) {
            EXPECT_TRUE(SpheresTouch(along(from, to, sphereTime), radius + kRounding,
                                     along(otherFrom, otherTo, sphereTime), otherRadius))
                << sphereTime;
        }
        touched += hitsBox;
        touchedOnlyBetweenEnds += hitsBox && !SphereTouchesBox(from, radius, box) && !SphereTouchesBox(to, radius, box);
    }
    // Plenty of ways that pass through a box without touching it at either end, the case the
    // sweep is for.
    EXPECT_GT(touched, 200);
    EXPECT_GT(touchedOnlyBetweenEnds, 150);
}

TEST(PhysicsBodyIndexTest, AgreesWithAMapThroughGrowthAndRemovals) {
    // Stand-in addresses: the index only hashes and compares them.
    alignas(64) static char arena[64 * 1024];
    auto object = [](int i) { return reinterpret_cast<const GameObject*>(arena + 16 * i); };
    auto body = [](int i) { return reinterpret_cast<Rigidbody*>(arena + 16 * i + 8); };
    struct Case {
        int pool;         // distinct objects drawn from
        std::size_t cap;  // objects holding a body at any one time
        int checkEvery;
    };
    // A large pool makes the table grow. A pool of changing objects capped at 31 keeps it at its
    // first size and nearly half full, so that runs of occupied slots wrap past its end and
    // removals have to close gaps across the wrap.
    for (Case c : {Case{3000, 3000, 500}, Case{400, 31, 1}}) {
        SCOPED_TRACE(c.pool);
        struct Expected {
            std::vector<Rigidbody*> bodies;
            Rigidbody* found = nullptr;
        };
        std::map<const GameObject*, Expected> expected;  // objects holding a body
        BodyIndex index;
        std::mt19937 rng(11);
        int nextBody = 0;
        for (int round = 0; round < 20000; ++round) {
            const GameObject* o = object(static_cast<int>(rng() % static_cast<unsigned>(c.pool)));
            auto it = expected.find(o);
            const bool holds = it != expected.end();
            if (!holds && expected.size() >= c.cap) continue;
            if (!holds || rng() % 5 < 2) {
                Rigidbody* b = body(nextBody++ % 4000);
                index.Add(o, b);
                Expected& e = expected[o];
                if (e.bodies.empty()) e.found = b;
                e.bodies.push_back(b);
            } else {
                Expected& e = it->second;
                std::size_t which = rng() % e.bodies.size();
                Rigidbody* gone = e.bodies[which];
                e.bodies.erase(e.bodies.begin() + static_cast<std::ptrdiff_t>(which));
                Rigidbody* replacement = e.bodies.empty() ? nullptr : e.bodies.front();
                index.Remove(o, gone, replacement);
                if (e.found == gone) e.found = replacement;
                if (e.bodies.empty()) expected.erase(it);
            }
            if (round % c.checkEvery != 0 && round != 19999) continue;
            for (int i = 0; i < c.pool; ++i) {
                auto found = expected.find(object(i));
                ASSERT_EQ(index.Find(object(i)), found == expected.end() ? nullptr : found->second.found)
                    << "object " << i << " after round " << round;
            }
        }
        EXPECT_EQ(index.empty(), expected.empty());
    }
}

TEST_F(PhysicsTest, OverlapSphereFindsEnabledCollidersTriggersIncluded) {
    Launch();
    GameObject* near = Brick("Near", {0.f, 0.f, 1.f});
    GameObject* trigger = Bullet("Trigger", {0.f, 0.6f, 0.f});
    Brick("Far", {0.f, 0.f, 3.f});
    GameObject* off = Brick("Off", {0.5f, 0.f, 0.f});
    off->GetComponent<BoxCollider>()->SetEnabled(false);
    std::vector<Collider*> hits = Physics::OverlapSphere({0.f, 0.f, 0.f}, 0.8f);
    EXPECT_THAT(hits, ElementsAre(near->GetComponent<BoxCollider>(), trigger->GetComponent<SphereCollider>()));
}

// The sweep must find exactly the contacts that checking every pair finds, in the same order.
struct Layout {
    const char* name;
    unsigned seed;
    int spheres, boxes;
    float length;       // of the track along z
    bool turnedBoxes;   // boxes at random angles (their bounds then overlap more than they do)
    bool nested;        // half the bullets carry their collider on a child of the body
    bool fast = false;  // half the spheres sweep their way, at up to ten times the speed
    bool longTriggers = false;  // the box triggers reach several units along the track
    friend void PrintTo(const Layout& p, std::ostream* os) { *os << p.name; }
};

class TriggerBroadphaseTest : public PhysicsTest, public ::testing::WithParamInterface<Layout> {
protected:
    std::vector<std::string> Run(PhysicsWorld::Broadphase mode) {
        const Layout& layout = GetParam();
        runtime.reset();
        runtime = std::make_unique<Runtime>(scenes_);
        Journal().clear();
        Launch();
        World().broadphase = mode;
        std::mt19937 rng(layout.seed);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        for (int i = 0; i < layout.boxes; ++i) {
            GameObject* box = Brick("Box" + std::to_string(i), {uniform(-2.f, 2.f), 0.f, uniform(0.f, layout.length)},
                                    {uniform(0.2f, 1.f), 0.5f, uniform(0.2f, 1.f)});
            if (layout.turnedBoxes) box->transform()->SetLocalEulerAngles({0.f, uniform(0.f, 90.f), 0.f});
            // A few triggers among the boxes, so triggers without bodies meet both kinds.
            if (i % 7 == 0) {
                box->GetComponent<BoxCollider>()->isTrigger = true;
                if (layout.longTriggers) box->transform()->localScale = {1.f, 1.f, uniform(3.f, 12.f)};
            }
        }
        std::vector<Transform*> movers;
        for (int i = 0; i < layout.spheres; ++i) {
            Vector3 at{uniform(-2.f, 2.f), uniform(-0.2f, 0.2f), uniform(0.f, layout.length)};
            if (layout.nested && i % 2 == 0) {
                GameObject* body = GameObject::Create("Body" + std::to_string(i));
                body->transform()->localPosition = at;
                body->AddComponent<Rigidbody>();
                GameObject* s = GameObject::Create("Sphere" + std::to_string(i), body->transform());
                auto* c = s->AddComponent<SphereCollider>();
                c->radius = uniform(0.05f, 0.3f);
                c->isTrigger = true;
                s->AddComponent<ContactLog>();
                movers.push_back(body->transform());
            } else {
                GameObject* s = Bullet("Sphere" + std::to_string(i), at, uniform(0.05f, 0.3f));
                movers.push_back(s->transform());
            }
        }
        std::vector<float> speed;
        for (std::size_t i = 0; i < movers.size(); ++i)
            speed.push_back(uniform(-0.1f, 0.3f) * (layout.fast && i % 2 == 0 ? 10.f : 1.f));
        if (layout.fast)
            for (std::size_t i = 0; i < movers.size(); i += 2)
                movers[i]->gameObject()->GetComponentInChildren<SphereCollider>()->sweepPath = true;
        for (int step = 0; step < 40; ++step) {
            for (std::size_t i = 0; i < movers.size(); ++i)
                movers[i]->localPosition.z += speed[i];
            // Every so often a bullet is switched off and on again, as pooled bullets are.
            if (step % 9 == 4 && !movers.empty()) {
                GameObject* o = movers[static_cast<std::size_t>(step) % movers.size()]->gameObject();
                o->SetActive(!o->activeSelf());
            }
            Step(1);
            Journal().push_back("-- step " + std::to_string(step));
        }
        return Journal();
    }
};

TEST_P(TriggerBroadphaseTest, SweepFindsTheSameNewContactsAsAllPairs) {
    std::vector<std::string> swept = Run(PhysicsWorld::Broadphase::SweepAndPrune);
    std::vector<std::string> everyPair = Run(PhysicsWorld::Broadphase::AllPairs);
    const auto contacts = std::count_if(swept.begin(), swept.end(), [](const std::string& s) { return s[0] != '-'; });
    EXPECT_GT(contacts, 10) << "the layout should produce contacts to compare";
    EXPECT_EQ(swept, everyPair);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TriggerBroadphaseTest,
                         ::testing::Values(Layout{"SparseTrack", 1, 60, 40, 60.f, false, false},
                                           Layout{"DenseTrack", 2, 120, 80, 12.f, false, true},
                                           Layout{"TurnedHexagons", 3, 80, 50, 20.f, true, false},
                                           Layout{"Crowded", 4, 150, 30, 4.f, true, true},
                                           Layout{"FastSweeping", 5, 80, 60, 30.f, true, true, true},
                                           Layout{"LongTriggers", 6, 100, 70, 30.f, true, true, true, true},
                                           // More solids than triggers: the other way of walking.
                                           Layout{"BrickField", 7, 40, 200, 25.f, true, true, true},
                                           Layout{"BrickFieldLongTriggers", 8, 40, 200, 25.f, true, true, true, true}),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// A long lap of what the game does to colliders while they touch: moving, switching off and on,
// destroying and making new ones, changing sizes and the trigger setting, moving parents, moving
// colliders under other parents, adding and removing bodies, and hierarchies deeper than the sweep
// watches. The sweep keeps measures from step to step; the reference measures everything afresh and
// checks every pair, so any change the sweep misses shows up as a different contact.
class TriggerLongLapTest : public PhysicsTest {
protected:
    static constexpr int kSteps = 3000;
    static constexpr float kLength = 24.f;

    std::vector<std::string> Run(PhysicsWorld::Broadphase mode, unsigned seed, int brickCount) {
        runtime.reset();
        runtime = std::make_unique<Runtime>(scenes_);
        Journal().clear();
        Launch();
        World().broadphase = mode;
        std::mt19937 rng(seed);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        auto chance = [&](unsigned percent) { return rng() % 100 < percent; };
        int made = 0;
        auto name = [&](const char* what) { return what + std::to_string(made++); };

        std::vector<Transform*> rows;
        for (int i = 0; i < 3; ++i) {
            GameObject* row = GameObject::Create(name("Row"));
            row->transform()->localPosition = {0.f, 0.f, 6.f * static_cast<float>(i)};
            rows.push_back(row->transform());
        }
        // A body standing exactly where the first row stands: a brick moved from one to the other
        // stays in place but changes sides.
        GameObject* carrier = GameObject::Create(name("Carrier"));
        carrier->transform()->localPosition = rows[0]->localPosition;
        carrier->AddComponent<Rigidbody>();
        std::vector<Transform*> parents = rows;
        parents.push_back(carrier->transform());
        std::vector<GameObject*> bricks;
        auto makeBrick = [&] {
            GameObject* b = Brick(name("Brick"), {uniform(-2.f, 2.f), uniform(-0.3f, 0.3f), uniform(0.f, kLength)},
                                  {uniform(0.2f, 1.f), uniform(0.3f, 0.8f), uniform(0.2f, 1.f)});
            if (chance(30)) b->transform()->SetLocalEulerAngles({0.f, uniform(0.f, 90.f), 0.f});
            if (chance(40)) b->transform()->SetParent(parents[pick(parents.size())]);
            if (chance(12)) b->GetComponent<BoxCollider>()->isTrigger = true;
            bricks.push_back(b);
        };
        for (int i = 0; i < brickCount; ++i)
            makeBrick();

        struct Mover {
            Transform* root;
            float speed;
        };
        std::vector<Mover> movers;
        std::vector<SphereCollider*> spheres;
        std::vector<Transform*> deepest;
        for (int i = 0; i < 70; ++i) {
            Vector3 at{uniform(-2.f, 2.f), uniform(-0.3f, 0.3f), uniform(0.f, kLength)};
            GameObject* root;
            GameObject* holder;
            switch (i % 3) {
                case 0:  // a bullet with its own body
                    root = holder = Bullet(name("Bullet"), at, uniform(0.05f, 0.3f));
                    break;
                case 1: {  // the collider on a child of the body, as the guns carry theirs
                    root = GameObject::Create(name("Gun"));
                    root->transform()->localPosition = at;
                    root->AddComponent<Rigidbody>();
                    holder = GameObject::Create(name("Shot"), root->transform());
                    holder->transform()->localPosition = {0.f, 0.f, 0.2f};
                    auto* c = holder->AddComponent<SphereCollider>();
                    c->radius = uniform(0.05f, 0.3f);
                    c->isTrigger = true;
                    holder->AddComponent<ContactLog>();
                    break;
                }
                default: {  // deeper than the sweep watches, with a turned and scaled level
                    root = GameObject::Create(name("Deep"));
                    root->transform()->localPosition = at;
                    root->AddComponent<Rigidbody>();
                    Transform* t = root->transform();
                    for (int level = 0; level < 5; ++level)
                        t = GameObject::Create(name("Level"), t)->transform();
                    t->parent()->SetLocalEulerAngles({0.f, 30.f, 0.f});
                    t->parent()->localScale = {1.2f, 1.f, 0.8f};
                    holder = t->gameObject();
                    deepest.push_back(t);
                    auto* c = holder->AddComponent<SphereCollider>();
                    c->radius = uniform(0.05f, 0.3f);
                    c->isTrigger = true;
                    holder->AddComponent<ContactLog>();
                    break;
                }
            }
            // Now and then a bullet switches itself off when it hits, as spent bullets do.
            if (i % 10 == 0)
                holder->GetComponent<ContactLog>()->onEnter = [](ContactLog& self, Collider*) {
                    self.GetComponent<SphereCollider>()->SetEnabled(false);
                };
            // Some sweep their way, and those go faster.
            const bool sweeps = i % 4 == 1;
            holder->GetComponent<SphereCollider>()->sweepPath = sweeps;
            // Some wait in place, so that only their settings change.
            movers.push_back(
                Mover{root->transform(), i % 7 == 3 ? 0.f : uniform(-0.05f, 0.15f) * (sweeps ? 6.f : 1.f)});
            spheres.push_back(holder->GetComponent<SphereCollider>());
        }

        for (int step = 0; step < kSteps; ++step) {
            for (Mover& m : movers) {
                float z = m.root->localPosition.z + m.speed;
                m.root->localPosition.z = z > kLength ? z - kLength : z < 0.f ? z + kLength : z;
            }
            const float sway = 0.4f * std::sin(0.01f * static_cast<float>(step));
            rows[static_cast<std::size_t>(step) % rows.size()]->localPosition.x = sway;
            carrier->transform()->localPosition = rows[0]->localPosition;
            if (chance(20)) {  // a bullet switched off or on
                SphereCollider* s = spheres[pick(spheres.size())];
                s->SetEnabled(!s->enabled());
            }
            if (chance(10)) {  // pooled: the whole object goes away and comes back
                GameObject* o = movers[pick(movers.size())].root->gameObject();
                o->SetActive(!o->activeSelf());
            }
            if (chance(8)) {  // a brick broken and a new one made
                std::size_t k = pick(bricks.size());
                Destroy(bricks[k]);
                bricks.erase(bricks.begin() + static_cast<std::ptrdiff_t>(k));
                makeBrick();
            }
            if (chance(8)) spheres[pick(spheres.size())]->radius = uniform(0.05f, 0.4f);
            if (chance(3)) {  // a sphere starts or stops sweeping its way
                SphereCollider* s = spheres[pick(spheres.size())];
                s->sweepPath = !s->sweepPath;
            }
            if (chance(8)) {
                auto* box = bricks[pick(bricks.size())]->GetComponent<BoxCollider>();
                if (chance(50))
                    box->size = {uniform(0.2f, 1.2f), uniform(0.3f, 0.8f), uniform(0.2f, 1.2f)};
                else
                    box->center = {uniform(-0.3f, 0.3f), 0.f, uniform(-0.3f, 0.3f)};
            }
            if (chance(5)) {  // a brick turns into a trigger or back
                auto* box = bricks[pick(bricks.size())]->GetComponent<BoxCollider>();
                box->isTrigger = !box->isTrigger;
            }
            if (chance(5)) {  // a brick moves under another parent, or to the top
                Transform* t = bricks[pick(bricks.size())]->transform();
                t->SetParent(chance(30) ? nullptr : parents[pick(parents.size())]);
            }
            if (chance(2)) {  // a brick caught by a deep mover: now deeper than the sweep watches
                bricks[pick(bricks.size())]->transform()->SetParent(deepest[pick(deepest.size())], false);
            }
            if (chance(4)) {  // a brick gains a body or loses it
                GameObject* b = bricks[pick(bricks.size())];
                if (auto* body = b->GetComponent<Rigidbody>())
                    Destroy(body);
                else
                    b->AddComponent<Rigidbody>();
            }
            if (chance(4))
                bricks[pick(bricks.size())]->transform()->SetLocalEulerAngles({0.f, uniform(0.f, 90.f), 0.f});
            if (chance(10)) {  // written again with the same values: no change
                Transform* t = bricks[pick(bricks.size())]->transform();
                t->localPosition = Vector3{t->localPosition.x, t->localPosition.y, t->localPosition.z};
            }
            Step(1);
            Journal().push_back("-- step " + std::to_string(step) + ": " + std::to_string(World().OverlapCount()) +
                                " overlapping");
        }
        return Journal();
    }
};

TEST_F(TriggerLongLapTest, SweepAgreesWithAllPairsStepByStep) {
    // The third lap has about as many solids as triggers, so that the step goes back and forth
    // between its two ways of walking them.
    for (const auto& [seed, brickCount] : {std::pair{21u, 50}, std::pair{22u, 50}, std::pair{23u, 90}}) {
        SCOPED_TRACE(seed);
        const std::vector<std::string> swept = Run(PhysicsWorld::Broadphase::SweepAndPrune, seed, brickCount);
        const std::vector<std::string> everyPair = Run(PhysicsWorld::Broadphase::AllPairs, seed, brickCount);
        const auto contacts =
            std::count_if(swept.begin(), swept.end(), [](const std::string& s) { return s[0] != '-'; });
        EXPECT_GT(contacts, 2000) << "the lap should produce contacts to compare";
        // The first step that differs, with what each side heard in it.
        std::size_t i = 0;
        while (i < swept.size() && i < everyPair.size() && swept[i] == everyPair[i])
            ++i;
        if (i < swept.size() || i < everyPair.size()) {
            std::size_t from = i;
            while (from > 0 && swept[from - 1][0] != '-')
                --from;
            auto upToStepEnd = [&](const std::vector<std::string>& lines) {
                std::string out;
                for (std::size_t k = from; k < lines.size(); ++k) {
                    out += "\n  " + lines[k];
                    if (lines[k][0] == '-') break;
                }
                return out;
            };
            ADD_FAILURE() << "sweep:" << upToStepEnd(swept) << "\nall pairs:" << upToStepEnd(everyPair);
        }
    }
}

// ---------------------------------------------------------------- fast bullets
//
// A fired bullet moves in Update by its speed times the frame time, while contacts are found in
// fixed steps: at 60 frames a second one frame in six has no step, and a bullet covers two frames'
// way between two steps. The fastest gun fires at its movement plus 7 (movement up to 12: 19 units a
// second); the thinnest brick is 0.1 deep.

constexpr float kBulletRadius = 0.18f;  // the board's bullets
constexpr float kThinnest = 0.1f;

// Flies along +z in Update, as a fired bullet does; a spent one switches its collider off on its
// first hit, as a bullet whose points are used up does.
class Flyer : public MonoBehaviour {
public:
    float speed = 0.f;
    bool spent = false;

protected:
    void Update() override { transform()->localPosition.z += speed * Time::deltaTime(); }
    void OnTriggerEnter(Collider*) override {
        if (spent) GetComponent<SphereCollider>()->SetEnabled(false);
    }
};

struct Flight {
    float speed;      // units a second
    float frameTime;  // seconds
    friend void PrintTo(const Flight& f, std::ostream* os) { *os << f.speed << " u/s at " << f.frameTime << " s"; }
};

class FlightTest : public PhysicsTest {
protected:
    // Thin bricks across the way at uneven spacing, one of them turned like a hexagon; made far to
    // near, so that registration order is the opposite of the order along the way.
    std::vector<std::string> Fly(Flight flight, bool sweep, bool spent) {
        runtime.reset();
        runtime = std::make_unique<Runtime>(scenes_);
        Journal().clear();
        Launch();
        const float row[] = {3.f, 3.25f, 4.1f, 5.f, 5.3f, 6.45f, 7.f, 8.2f, 9.1f, 9.35f};
        std::vector<std::string> order;
        for (int i = 9; i >= 0; --i) {
            GameObject* brick = Brick("Brick" + std::to_string(i), {0.f, 0.f, row[i]}, {0.7f, 0.5f, kThinnest});
            if (i == 5) brick->transform()->SetLocalEulerAngles({0.f, 30.f, 0.f});
        }
        GameObject* bullet = Bullet("Bullet", {0.05f, 0.f, 0.f}, kBulletRadius);
        auto* flyer = bullet->AddComponent<Flyer>();
        flyer->speed = flight.speed;
        flyer->spent = spent;
        bullet->GetComponent<SphereCollider>()->sweepPath = sweep;
        // Well past the last brick.
        while (bullet->transform()->localPosition.z < 11.f)
            runtime->Frame(flight.frameTime);
        // The steps that test the last of the way.
        runtime->Frame(flight.frameTime);
        runtime->Frame(flight.frameTime);
        return Journal();
    }
    static std::vector<std::string> Hits(int bricks) {
        std::vector<std::string> out;
        for (int i = 0; i < bricks; ++i) {
            const std::string brick = "Brick" + std::to_string(i);
            out.push_back(brick + ".log <- Bullet");
            out.push_back("Bullet.log <- " + brick);
        }
        return out;
    }
};

class FastBulletTest : public FlightTest, public ::testing::WithParamInterface<Flight> {};

TEST_P(FastBulletTest, SpentBulletHitsTheFirstBrickOnItsWayExactlyOnce) {
    EXPECT_EQ(Fly(GetParam(), /*sweep=*/true, /*spent=*/true), Hits(1));
}

TEST_P(FastBulletTest, PiercingBulletHitsEveryBrickOnceInTheOrderOfItsWay) {
    EXPECT_EQ(Fly(GetParam(), /*sweep=*/true, /*spent=*/false), Hits(10));
}

INSTANTIATE_TEST_SUITE_P(Speeds, FastBulletTest,
                         ::testing::Values(Flight{19.f, 1.f / 60.f}, Flight{19.f, 1.f / 30.f},
                                           Flight{19.f, 1.f / 144.f}, Flight{19.f, 0.013f}, Flight{19.f, 0.037f},
                                           Flight{19.f, 0.0217f}, Flight{60.f, 1.f / 60.f}, Flight{60.f, 0.029f},
                                           Flight{250.f, 1.f / 60.f}, Flight{250.f, 0.037f}, Flight{1000.f, 0.05f}),
                         [](const ::testing::TestParamInfo<Flight>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// A pooled bullet is switched off, moved and switched on again: it starts where it stands, and so
// does one whose sweep was off for a step, rather than sweeping from where it was long ago.
TEST_F(PhysicsTest, SweptWayStartsAfreshAfterAGap) {
    Launch();
    Brick("Brick", {0.f, 0.f, 3.f}, {0.7f, 0.5f, kThinnest});
    GameObject* bullet = Bullet("Bullet", {0.f, 0.f, 0.f}, kBulletRadius);
    auto* sphere = bullet->GetComponent<SphereCollider>();
    sphere->sweepPath = true;
    Step();
    sphere->SetEnabled(false);
    bullet->transform()->localPosition.z = 6.f;
    Step();
    sphere->SetEnabled(true);
    Step(2);
    EXPECT_THAT(Journal(), IsEmpty()) << "switched on again beyond the brick";

    sphere->sweepPath = false;
    bullet->transform()->localPosition.z = 0.f;
    Step();
    sphere->sweepPath = true;
    Step();
    EXPECT_THAT(Journal(), IsEmpty()) << "sweeping again after a step without";

    bullet->transform()->localPosition.z = 6.f;
    Step();
    EXPECT_THAT(Journal(), ElementsAre("Brick.log <- Bullet", "Bullet.log <- Brick")) << "swept through";
}

// Without the sweep the same flight misses bricks: what the sweep is for, and a check that the
// flights above are fast enough to need it.
TEST_F(FlightTest, BulletTestedOnlyWhereItStandsPassesThroughThinBricks) {
    const std::vector<std::string> journal = Fly(Flight{19.f, 1.f / 60.f}, /*sweep=*/false, /*spent=*/false);
    const std::vector<std::string> all = Hits(10);
    EXPECT_LT(journal.size(), all.size());
    for (const std::string& line : journal) {
        EXPECT_EQ(std::count(journal.begin(), journal.end(), line), 1) << line;
        EXPECT_NE(std::find(all.begin(), all.end(), line), all.end()) << line;
    }
}

}  // namespace
}  // namespace EngineTest
