/*
 * Checks the order in which the runtime wakes, starts, updates and ends objects, together with its
 * clock, scene loads, template copies and transform hierarchy. A test that needs a scene assigns
 * `build` before Launch(), which builds the scene and plays the first frame; later frames are
 * played by Frames() or RunFor(). Probe components write a line such as "A.Awake" to the shared
 * journal at each notice, so comparing journal lines compares order as well as content. Callbacks
 * capture the test's locals by reference and may run in a later frame, long after `build` has
 * returned.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/RuntimeFixture.h"

namespace EngineTest {
namespace {

using ::testing::ElementsAre;

// The whole journal is compared, so an extra notice fails the test as surely as a wrong order.
// Awake and OnEnable come in pairs, object by object, while Pause(false), Start and Update each go
// round all objects before the next kind begins.
TEST_F(RuntimeTest, EveryObjectOfASceneWakesBeforeAnyStarts) {
    build = [] {
        GameObject::Create("A")->AddComponent<Probe>();
        GameObject::Create("B")->AddComponent<Probe>();
    };
    Launch();
    EXPECT_THAT(Journal(), ElementsAre("A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Pause(false)",
                                       "B.Pause(false)", "A.Start", "B.Start", "A.Update", "B.Update"));
}

TEST_F(RuntimeTest, StartRunsAfterEveryObjectCreatedInTheSameFrameHasWoken) {
    // A Start that reaches for an object made later in the same frame finds it awake.
    Probe* second = nullptr;
    bool secondAwakeAtFirstStart = false;
    build = [&] {
        auto* first = GameObject::Create("First")->AddComponent<Probe>();
        // `second` is still null when this callback is installed. It is captured by reference, so
        // the value read is the one it has when Start runs; a Start that came during the build
        // would leave the flag false.
        first->onStart = [&](Probe&) { secondAwakeAtFirstStart = second && JournalOf("Second.Awake").size() == 1; };
        second = GameObject::Create("Second")->AddComponent<Probe>();
    };
    Launch();
    EXPECT_TRUE(secondAwakeAtFirstStart);
}

TEST_F(RuntimeTest, ObjectMadeDuringUpdateStartsBeforeItsFirstUpdateInTheNextFrame) {
    Probe* spawned = nullptr;
    build = [&] {
        auto* spawner = GameObject::Create("Spawner")->AddComponent<Probe>();
        spawner->onUpdate = [&](Probe& self) {
            // The counter already includes the update in progress: Launch() plays update 1, so the
            // value 2 is reached in the first frame after it.
            if (self.updates == 2) spawned = GameObject::Create("Spawned")->AddComponent<Probe>();
        };
    };
    Launch();
    Frames(1);  // the spawner's second update makes the object: it wakes at once
    ASSERT_NE(spawned, nullptr);
    EXPECT_THAT(JournalOf("Spawned"), ElementsAre("Spawned.Awake", "Spawned.OnEnable"));
    EXPECT_EQ(spawned->updates, 0);
    // This frame gives the new object its Start and then its first Update, so its count is 1 while
    // the spawner's is already 3.
    Frames(1);
    EXPECT_THAT(JournalOf("Spawned"),
                ElementsAre("Spawned.Awake", "Spawned.OnEnable", "Spawned.Start", "Spawned.Update"));
    EXPECT_EQ(spawned->updates, 1);
}

TEST_F(RuntimeTest, DestroyedObjectReadsEmptyFromTheEndOfThatFrame) {
    // The handles are Ref rather than raw pointers because they are read after the object has
    // ended, when a Ref turns empty and a raw pointer would dangle.
    Ref<GameObject> handle;
    Ref<Probe> component;
    bool aliveRightAfterDestroy = false;
    build = [&] {
        GameObject* victim = GameObject::Create("Victim");
        handle = victim;
        component = victim->AddComponent<Probe>();
        auto* killer = GameObject::Create("Killer")->AddComponent<Probe>();
        killer->onUpdate = [&](Probe& self) {
            if (self.updates != 2) return;
            Destroy(handle.Get());
            // Recorded inside the callback, since by the time Frames(1) returns the end of the
            // frame has already emptied the handle.
            aliveRightAfterDestroy = static_cast<bool>(handle);
        };
    };
    Launch();
    Frames(1);
    EXPECT_TRUE(aliveRightAfterDestroy);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(component);
    EXPECT_TRUE(handle == nullptr);
    // The filter "Victim.On" leaves out Awake, Pause, Start and Update, which keeps the comparison
    // to the enable, disable and destroy notices.
    EXPECT_THAT(JournalOf("Victim.On"), ElementsAre("Victim.OnEnable", "Victim.OnDisable", "Victim.OnDestroy"));
}

TEST_F(RuntimeTest, DestroyTakesTheChildrenAlong) {
    Ref<GameObject> child;
    GameObject* parent = nullptr;
    build = [&] {
        parent = GameObject::Create("Parent");
        child = GameObject::Create("Child", parent->transform());
        child->AddComponent<Probe>();
    };
    Launch();
    // Called between frames, so the destroy is carried out at the end of the next one. `parent` is
    // a raw pointer and must not be used after that frame.
    Destroy(parent);
    Frames(1);
    EXPECT_FALSE(child);
    EXPECT_THAT(JournalOf("Child.OnD"), ElementsAre("Child.OnDisable", "Child.OnDestroy"));
    // The count covers the parent too, which has no Probe and so leaves no trace in the journal.
    EXPECT_EQ(runtime->ObjectCount(), 0u);
}

TEST_F(RuntimeTest, InactiveObjectWakesWhenFirstActivatedAndStopsUpdatingWhenDeactivated) {
    GameObject* object = nullptr;
    Probe* probe = nullptr;
    build = [&] {
        object = GameObject::Create("Late");
        // Deactivated before the component is added, so the Probe joins an object that is already
        // inactive and gets no notice during launch, not even Pause(false).
        object->SetActive(false);
        probe = object->AddComponent<Probe>();
    };
    Launch();
    EXPECT_TRUE(Journal().empty());
    object->SetActive(true);
    // Both notices arrive inside SetActive itself, before another frame is played; Start waits for
    // the next frame.
    EXPECT_THAT(Journal(), ElementsAre("Late.Awake", "Late.OnEnable"));
    Frames(3);
    EXPECT_EQ(probe->updates, 3);
    object->SetActive(false);
    Frames(3);
    EXPECT_EQ(probe->updates, 3);
    object->SetActive(true);
    // Three updates were counted before the pause and none during it, so a single frame brings the
    // total to 4.
    Frames(1);
    EXPECT_EQ(probe->updates, 4);
    // Awake and Start once only.
    EXPECT_EQ(JournalOf("Late.Awake").size(), 1u);
    EXPECT_EQ(JournalOf("Late.Start").size(), 1u);
}

TEST_F(RuntimeTest, DisabledComponentWakesButDoesNotStartOrUpdate) {
    Probe* probe = nullptr;
    build = [&] {
        auto* o = GameObject::Create("Off");
        probe = o->AddComponent<Probe>();
        // Objects of a scene wake only after `build` returns, so the component is already disabled
        // by then and no OnEnable or OnDisable is written.
        probe->SetEnabled(false);
    };
    Launch();
    Frames(2);
    EXPECT_THAT(Journal(), ElementsAre("Off.Awake"));
    probe->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(Journal(), ElementsAre("Off.Awake", "Off.OnEnable", "Off.Start", "Off.Update"));
}

TEST_F(RuntimeTest, FixedStepsFollowGameTime) {
    Probe* probe = nullptr;
    build = [&] { probe = GameObject::Create("P")->AddComponent<Probe>(); };
    Launch();
    RunFor(1.f);
    // 1 s of 0.02 s steps, give or take the step in progress.
    EXPECT_NEAR(probe->fixedUpdates, 50, 1);
    // Taken after the run so that the next check measures only the frames played at time scale 0,
    // where game time stands still and no fixed step falls due.
    int before = probe->fixedUpdates;
    runtime->clock.timeScale = 0.f;
    Frames(30);
    EXPECT_EQ(probe->fixedUpdates, before);
}

TEST_F(RuntimeTest, LongStallIsCappedAtAThirdOfASecond) {
    Probe* probe = nullptr;
    build = [&] { probe = GameObject::Create("P")->AddComponent<Probe>(); };
    Launch();
    double before = runtime->clock.time;
    int fixedBefore = probe->fixedUpdates;
    runtime->Frame(5.f);
    EXPECT_NEAR(runtime->clock.time - before, 1.0 / 3.0, 1e-6);
    // A third of a second holds 16 steps of 0.02 s with 0.0133 s left over. Added to the
    // unfinished step carried in, which is shorter than 0.02 s, that can complete one more, hence
    // 17.
    EXPECT_LE(probe->fixedUpdates - fixedBefore, 17);
    // Real time is not capped: it counts the full 5 s on top of the one frame played by Launch().
    EXPECT_NEAR(runtime->clock.realtime, 5.0 + RuntimeTest::kFrame, 1e-6);
}

TEST_F(RuntimeTest, SceneLoadKeepsSurvivorsAndRebuildsTheRest) {
    int builds = 0;
    Ref<GameObject> survivor, local;
    build = [&] {
        ++builds;
        local = GameObject::Create("Local");
        local->AddComponent<Probe>();
        // The build runs again on reload while the survivor is still alive; without this condition
        // a second Survivor would be made and its Awake would be counted twice.
        if (!survivor) {
            survivor = GameObject::Create("Survivor");
            survivor->AddComponent<Probe>();
            DontDestroyOnLoad(survivor.Get());
        }
    };
    Launch();
    // The second build points `local` at the new object, so the old one needs a handle of its own
    // to show that it has ended.
    Ref<GameObject> firstLocal = local;
    SceneManager::LoadScene(0);
    EXPECT_TRUE(firstLocal);  // carried out at the start of the next frame
    Frames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(firstLocal);
    EXPECT_TRUE(local);
    EXPECT_TRUE(survivor);
    EXPECT_EQ(JournalOf("Survivor.Awake").size(), 1u);
    // Just one pair: the first Local was torn down and its replacement is still alive.
    EXPECT_THAT(JournalOf("Local.OnD"), ElementsAre("Local.OnDisable", "Local.OnDestroy"));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
}

TEST_F(RuntimeTest, ObjectsMadeDuringTheOldScenesTeardownGoWithItUnlessMarkedToSurvive) {
    struct Spawner : MonoBehaviour {
        void OnDisable() override { GameObject::Create("FromOnDisable")->AddComponent<Probe>(); }
        void OnDestroy() override {
            GameObject::Create("FromOnDestroy")->AddComponent<Probe>();
            DontDestroyOnLoad(GameObject::Create("Kept"));
        }
    };
    build = [] { GameObject::Create("Old")->AddComponent<Spawner>(); };
    buildOther = [] { GameObject::Create("New"); };
    Launch();
    // Drops the launch notices so that the journal starts with the teardown.
    Journal().clear();
    SceneManager::LoadScene(1);
    // The load is carried out in this frame. Old's OnDisable and OnDestroy create objects that
    // wake at once; those not marked to survive are then ended as a group, all disabled before any
    // is destroyed.
    Frames(1);
    EXPECT_EQ(GameObject::Find("Old"), nullptr);
    EXPECT_EQ(GameObject::Find("FromOnDisable"), nullptr);
    EXPECT_EQ(GameObject::Find("FromOnDestroy"), nullptr);
    EXPECT_NE(GameObject::Find("Kept"), nullptr);
    EXPECT_NE(GameObject::Find("New"), nullptr);
    // They were made live, so they end the way every object of the old scene does.
    EXPECT_THAT(JournalOf("FromOnD"),
                ElementsAre("FromOnDisable.Awake", "FromOnDisable.OnEnable", "FromOnDestroy.Awake",
                            "FromOnDestroy.OnEnable", "FromOnDisable.OnDisable", "FromOnDestroy.OnDisable",
                            "FromOnDisable.OnDestroy", "FromOnDestroy.OnDestroy"));
}

TEST_F(RuntimeTest, FocusAndQuitNotices) {
    build = [] { GameObject::Create("A")->AddComponent<Probe>(); };
    Launch();
    Journal().clear();
    // Losing focus reports Focus(false) and then Pause(true); regaining it undoes them in reverse,
    // Pause(false) before Focus(true). Quit() delivers its notices and ends the objects without
    // another frame.
    runtime->SetFocus(false);
    runtime->SetFocus(true);
    runtime->Quit();
    EXPECT_THAT(Journal(), ElementsAre("A.Focus(false)", "A.Pause(true)", "A.Pause(false)", "A.Focus(true)", "A.Quit",
                                       "A.OnDisable", "A.OnDestroy"));
}

TEST_F(RuntimeTest, TemplateCopyWakesOnlyOnceItsTreeIsWired) {
    // The child's Awake can rely on the reference the template sets after creating it.
    struct Holder : MonoBehaviour {
        Ref<GameObject> partner;
        bool partnerSetAtAwake = false;
        void Awake() override { partnerSetAtAwake = static_cast<bool>(partner); }
    };
    Template prefab{"Pair", [](Transform* parent) {
                        GameObject* root = GameObject::Create("Pair", parent);
                        auto* holder = root->AddComponent<Holder>();
                        // The Holder was added one line earlier. If it woke on being added,
                        // `partner` would still be empty in its Awake, so waking has to wait until
                        // the template's function has returned.
                        holder->partner = GameObject::Create("Partner", root->transform());
                        return root;
                    }};
    Launch();
    GameObject* copy = Instantiate(prefab);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetComponent<Holder>()->partnerSetAtAwake);
}

TEST_F(RuntimeTest, TransformParentingKeepsWorldPosition) {
    Launch();
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->localPosition = {1.f, 2.f, 3.f};
    parent->transform()->SetLocalEulerAngles({0.f, 90.f, 0.f});
    GameObject* child = GameObject::Create("Child");
    child->transform()->localPosition = {5.f, 0.f, 0.f};
    child->transform()->SetParent(parent->transform());
    // SetParent() keeps the world position, so the child must still stand at (5, 0, 0) although
    // its new parent is both moved and turned; its local position has to be recalculated for that.
    Vector3 world = child->transform()->position();
    EXPECT_NEAR(world.x, 5.f, 1e-4);
    EXPECT_NEAR(world.y, 0.f, 1e-4);
    EXPECT_NEAR(world.z, 0.f, 1e-4);
    // Rotated 90° about y, local +z of the parent points along world +x.
    child->transform()->localPosition = {0.f, 0.f, 1.f};
    // The parent stands at x = 1 and the child's one unit of local z adds 1 along world x, giving
    // 2.
    EXPECT_NEAR(child->transform()->position().x, 2.f, 1e-4);
    EXPECT_EQ(GameObject::Find("Parent/Child"), child);
}

TEST_F(RuntimeTest, DeactivatingAParentDisablesTheChildren) {
    GameObject* parent = nullptr;
    Probe* childProbe = nullptr;
    build = [&] {
        parent = GameObject::Create("Parent");
        childProbe = GameObject::Create("Child", parent->transform())->AddComponent<Probe>();
    };
    Launch();
    // Takes effect at once, with no frame in between. The child's own active flag stays true; only
    // its state within the hierarchy changes, and that is enough to disable its components.
    parent->SetActive(false);
    EXPECT_FALSE(childProbe->gameObject()->activeInHierarchy());
    EXPECT_TRUE(childProbe->gameObject()->activeSelf());
    EXPECT_FALSE(childProbe->isActiveAndEnabled());
    EXPECT_EQ(JournalOf("Child.OnDisable").size(), 1u);
}

}  // namespace
}  // namespace EngineTest

namespace EngineTest {
namespace {

// Copies a template from its Awake, as a board makes its cells.
class Maker : public MonoBehaviour {
public:
    // Both flags are snapshots taken right after Instantiate() returns, while this Awake is still
    // running. True would mean that making the copy had also pushed forward notices belonging to
    // other objects or to the Maker itself.
    bool enabledDuringAwake = false;
    bool laterObjectAwakeDuringAwake = false;

protected:
    void Awake() override {
        static const Template part{"Part", [](Transform* parent) {
                                       GameObject* o = GameObject::Create("Part", parent);
                                       o->AddComponent<Probe>();
                                       return o;
                                   }};
        // The copy is made in the middle of the scene's own waking, when Later has not yet had its
        // turn. Only the copied tree may wake here.
        Instantiate(part, transform());
        auto noted = [](const std::string& line) {
            return std::find(Journal().begin(), Journal().end(), line) != Journal().end();
        };
        enabledDuringAwake = noted("Maker.OnEnable");
        laterObjectAwakeDuringAwake = noted("Later.Awake");
        Journal().push_back("Maker.Awake done");
    }
    void OnEnable() override { Journal().push_back("Maker.OnEnable"); }
};

TEST_F(RuntimeTest, TemplateCopiedInAnAwakeOfASceneWakesOnlyItself) {
    build = [] {
        GameObject::Create("Maker")->AddComponent<Maker>();
        GameObject::Create("Later")->AddComponent<Probe>();
    };
    Launch();
    auto* maker = FindObjectOfType<Maker>();
    ASSERT_NE(maker, nullptr);
    EXPECT_FALSE(maker->enabledDuringAwake);
    EXPECT_FALSE(maker->laterObjectAwakeDuringAwake);
    // The Part was made before the launch frame's Pause(false) went round, so it gets that notice
    // too, unlike an object made during an Update.
    EXPECT_THAT(JournalOf("Part"), ::testing::ElementsAre("Part.Awake", "Part.OnEnable", "Part.Pause(false)",
                                                          "Part.Start", "Part.Update"));
    EXPECT_EQ(JournalOf("Later.Awake").size(), 1u);
}

}  // namespace
}  // namespace EngineTest

namespace EngineTest {
namespace {

TEST_F(RuntimeTest, DeepTransformChainsRoundTrip) {
    Launch();
    // Turned and unevenly scaled levels: a point goes to the world and back, and a child's world
    // position is its parent's TransformPoint of its local position.
    Transform* parent = nullptr;
    for (int i = 0; i < 6; ++i) {
        // Each level becomes the parent of the next; the first gets a null parent and stands at
        // the top.
        GameObject* level = GameObject::Create("Level" + std::to_string(i), parent);
        level->transform()->localPosition = {1.f + i, -0.5f * i, 2.f};
        level->transform()->SetLocalEulerAngles({10.f * i, 35.f, -20.f * i});
        // Uneven scale under turned levels skews space, which one combined position, rotation and
        // scale cannot express. Level5, for instance, has scale (1.5, 0.8, 1.3) and angles (50,
        // 35, -100).
        level->transform()->localScale = {1.f + 0.1f * i, 0.8f, 1.3f};
        parent = level->transform();
    }
    const Vector3 points[] = {{0.f, 0.f, 0.f}, {1.f, 2.f, 3.f}, {-4.f, 0.5f, 7.f}};
    for (Vector3 local : points) {
        Vector3 world = parent->TransformPoint(local);
        Vector3 back = parent->InverseTransformPoint(world);
        EXPECT_NEAR(back.x, local.x, 1e-3);
        EXPECT_NEAR(back.y, local.y, 1e-3);
        EXPECT_NEAR(back.z, local.z, 1e-3);
    }
    Transform* leaf = parent;
    // After the loop `parent` is the deepest level, so `leaf` is Level5 and its parent Level4.
    Vector3 expected = leaf->parent()->TransformPoint(leaf->localPosition);
    EXPECT_NEAR((leaf->position() - expected).Magnitude(), 0.f, 1e-4);
    Vector3 target{3.f, -2.f, 9.f};
    // The world target has to be converted back through all the parents into a local position. The
    // check allows 1e-3 rather than 1e-4 because rounding builds up in both directions.
    leaf->SetPosition(target);
    EXPECT_NEAR((leaf->position() - target).Magnitude(), 0.f, 1e-3);
}

}  // namespace
}  // namespace EngineTest
