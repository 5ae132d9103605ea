/*
 * Builds three small scenes from probe components that record what the engine did to them, so that
 * a script can read the results back. Register hands the scene builders, the board's driver
 * targets and two statics to the host; a builder then creates the objects and sets the references
 * between them. A probe publishes its state and its named operations in Inspect, and the same
 * operation names serve the delayed Invoke calls and the buttons. What has to outlast a scene sits
 * in PlayerPrefs, in TestStatics or on the keeper object.
 */
#include "platform/host/TestScenes.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/AppStatics.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ScriptableObject.h"
#include "platform/engine/input/ControlPanel.h"
#include "platform/engine/input/InputKit.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiFactory.h"
#include "platform/sdk/Outbox.h"

namespace Engine::Host::TestScenes {

namespace {

// In-memory counters that must be back at their start values after a relaunch.
struct TestStatics {
    // Raised by LifeProbe: awakenings in Awake, launchMarker in Start. After a reset and one probe
    // start they read 1 and 8; a marker of 9 means two starts since the last reset.
    static inline int awakenings = 0;
    static inline int launchMarker = 7;
};
// Repeats the initial values above by hand, so change both together; otherwise a relaunch in the
// same process starts from other values than the first launch.
const AppStatics::Reset kResetStatics{[] {
    TestStatics::awakenings = 0;
    TestStatics::launchMarker = 7;
}};

// Exercises start-up, timers, coroutines, prefs and the pause and quit callbacks. Both timers and
// both coroutines begin in Start, so with the default values the label changes at 0.5 s,
// afterOneSecond turns true at 1 s and Ring comes at 2 s.
class LifeProbe : public MonoBehaviour {
public:
    // Editor values.
    float ringAfter = 2.f;
    float crashAfter = 0.f;  // > 0: the probe throws that many seconds after start (a game crash)
    Ref<Text> label;

    // State.
    int updates = 0;
    bool started = false;
    bool afterOneSecond = false;
    bool realtimeDone = false;
    bool rung = false;
    int launches = 0;

    void Inspect(Inspector& in) override {
        in.Field("ringAfter", ringAfter);
        in.Field("crashAfter", crashAfter);
        in.Field("label", label);
        in.Field("updates", updates);
        in.Field("started", started);
        in.Field("afterOneSecond", afterOneSecond);
        in.Field("realtimeDone", realtimeDone);
        in.Field("rung", rung);
        in.Field("launches", launches);
        in.Operation("Ring", [this] { Ring(); });
        in.Operation("OpenLink", [] { Application::OpenURL("https://example.invalid/rate"); });
        in.Operation("Say", [](std::string_view text) { Debug::Log("probe says " + std::string(text)); });
        // Reached by a direct call or, when crashAfter is above 0, through the Invoke in Start,
        // which uses this name.
        in.Operation("Crash", [] { throw std::runtime_error("test probe crashed on purpose"); });
    }

protected:
    void Awake() override { ++TestStatics::awakenings; }
    void Start() override {
        started = true;
        ++TestStatics::launchMarker;
        // A missing key counts as 0, so the first start stores 1 and the next one with the same
        // prefs stores 2. Building the main scene again within one launch also runs this and
        // raises the count.
        launches = PlayerPrefs::GetInt("Launches", 0) + 1;
        PlayerPrefs::SetInt("Launches", launches);
        Debug::Log("probe started, launch " + std::to_string(launches));
        // Zero or a negative value leaves the timer off. An editor value must therefore be in
        // place before Start; setting it later has no effect.
        if (ringAfter > 0.f) Invoke("Ring", ringAfter);
        if (crashAfter > 0.f) Invoke("Crash", crashAfter);
        StartCoroutine(OneSecond());
        StartCoroutine(Relabel());
    }
    void Update() override { ++updates; }
    void OnApplicationPause(bool paused) override {
        // Written on both pause and resume, so the pref holds the latest state and not a count.
        PlayerPrefs::SetInt("Paused", paused ? 1 : 0);
        Debug::Log(std::string("probe paused: ") + (paused ? "1" : "0"));
    }
    void OnApplicationQuit() override { PlayerPrefs::SetInt("QuitSeen", PlayerPrefs::GetInt("QuitSeen", 0) + 1); }

private:
    void Ring() {
        // Leaves three traces: the field goes with the probe, while the pref and the log line can
        // still be checked after the scene is gone.
        rung = true;
        PlayerPrefs::SetInt("Rung", 1);
        Debug::Log("probe rang");
    }
    Routine OneSecond() {
        // The waits run one after the other, so realtimeDone cannot turn true before
        // afterOneSecond.
        co_await WaitForSeconds(1.f);
        afterOneSecond = true;
        co_await WaitForSecondsRealtime(1.f);
        realtimeDone = true;
    }
    Routine Relabel() {
        co_await WaitForSeconds(0.5f);
        // BuildMain sets the label to "Hello", which stays readable for the first half second. A
        // probe without a label skips the change.
        if (label) label->text = "World";
    }
};

// Makes the random sequence visible in fields, prefs, log and outbox. The draws have a fixed
// order, five rolls and then spin, so one more draw in between would shift the values after it for
// the same seed.
class DiceProbe : public MonoBehaviour {
public:
    std::vector<int> rolls;
    float spin = 0.f;

    void Inspect(Inspector& in) override {
        in.Field("rolls", rolls);
        in.Field("spin", spin);
    }

protected:
    void Start() override {
        std::string line = "dice:";
        for (int i = 0; i < 5; ++i) {
            // The integer range leaves out its upper bound, so 7 gives the faces 1 to 6.
            int roll = Random::Range(1, 7);
            rolls.push_back(roll);
            PlayerPrefs::SetInt("Dice" + std::to_string(i), roll);
            line += " " + std::to_string(roll);
        }
        spin = Random::Range(0.f, 360.f);
        Debug::Log(line);
        // There may be no current outbox, and then the event is skipped. Reading rolls[0] needs
        // the loop above to have run first.
        if (Outbox* outbox = Outbox::Current())
            outbox->Append("app", "engine_test_started",
                           {{"first_roll", rolls[0]}, {"scene", SceneManager::GetActiveScene().name}});
    }
};

class SceneHopper : public MonoBehaviour {
public:
    float hopAfter = 0.f;  // editor value: > 0 loads the other test scene that many seconds after start
    int hops = 0;

    void Inspect(Inspector& in) override {
        in.Field("hopAfter", hopAfter);
        in.Field("hops", hops);
        // Hop exists only as this operation, and the Invoke in Start refers to it by name, so
        // rename both together. The hopper is not kept across scene loads: a newly built main
        // scene starts again with hops at 0.
        in.Operation("Hop", [this] {
            ++hops;
            SceneManager::LoadScene(kOther);
        });
    }

protected:
    void Start() override {
        if (hopAfter > 0.f) Invoke("Hop", hopAfter);
    }
};

// Made from a template after the scene is built: what it held when it woke shows whether the
// editor values reached it in time.
class SparkProbe : public MonoBehaviour {
public:
    float glow = 1.f;
    // Holds -1 until Awake has run. With an editor value of 5 for glow, a 5 here means the value
    // arrived before Awake, and a 1, the default in code, means it came too late.
    float glowAtAwake = -1.f;
    void Inspect(Inspector& in) override {
        in.Field("glow", glow);
        in.Field("glowAtAwake", glowAtAwake);
    }

protected:
    void Awake() override { glowAtAwake = glow; }
};

// A configuration asset and the component that reads it when it wakes: what it read shows whether
// the asset's editor values were in place by then.
class ProbeSettings : public ScriptableObject {
public:
    int level = 1;
    std::vector<std::string> order{"a"};
    void Inspect(Inspector& in) override {
        in.Field("level", level);
        in.Field("order", order);
    }
};

class SettingsReader : public MonoBehaviour {
public:
    // Must be set before Awake, which reads it without a null check. BuildOther assigns it after
    // AddComponent, so the reader relies on Awake running only once the builder has got that far.
    Ref<ProbeSettings> settings;
    int levelAtAwake = -1;
    std::string orderAtAwake;
    void Inspect(Inspector& in) override {
        in.Field("settings", settings);
        in.Field("levelAtAwake", levelAtAwake);
        in.Field("orderAtAwake", orderAtAwake);
    }

protected:
    void Awake() override {
        levelAtAwake = settings->level;
        // Joins the items with a plus sign: "a" and "b" become "a+b", and an empty list leaves the
        // string empty.
        for (const std::string& item : settings->order)
            orderAtAwake += (orderAtAwake.empty() ? "" : "+") + item;
    }
};

class Spawner : public MonoBehaviour {
public:
    float spawnAfter = 0.f;  // editor value: > 0 copies the spark template that many seconds after start
    int spawned = 0;

    void Inspect(Inspector& in) override {
        in.Field("spawnAfter", spawnAfter);
        in.Field("spawned", spawned);
        in.Operation("Spawn", [this] { Spawn(); });
    }

protected:
    void Start() override {
        if (spawnAfter > 0.f) Invoke("Spawn", spawnAfter);
    }

private:
    void Spawn() {
        // The template is static and so is set up once, on the first spawn, and shared by later
        // spawners. Its function captures nothing, so it does not depend on the spawner that first
        // used it.
        static const Template spark{"Spark", [](Transform* parent) {
                                        GameObject* o = GameObject::Create("Spark", parent);
                                        o->AddComponent<SparkProbe>();
                                        return o;
                                    }};
        Instantiate(spark);
        ++spawned;
    }
};

// Survives scene loads; counts how often it woke (once per launch).
class KeeperProbe : public MonoBehaviour {
public:
    // Counts on this one object, so it stays at 1 while the keeper lives on through scene loads,
    // whereas frames keeps rising.
    int awakes = 0;
    int frames = 0;
    void Inspect(Inspector& in) override {
        in.Field("awakes", awakes);
        in.Field("frames", frames);
    }

protected:
    void Awake() override { ++awakes; }
    void Update() override { ++frames; }
};

// ---- the board scene: what the driver's player actions are tried on ----

class TapCounter : public MonoBehaviour {
public:
    // Each button has its own counter, which shows where a tap ended up. The covered, hidden and
    // inert ones stay at 0 as long as those buttons cannot be tapped.
    int taps = 0, covered = 0, hidden = 0, inert = 0, stars = 0;
    void Inspect(Inspector& in) override {
        in.Field("taps", taps);
        in.Field("covered", covered);
        in.Field("hidden", hidden);
        in.Field("inert", inert);
        in.Field("stars", stars);
        // The operation names must match the strings that BuildBoard passes to MakeButton.
        in.Operation("TestTap", [this] { ++taps; });
        in.Operation("CoveredTap", [this] { ++covered; });
        in.Operation("HiddenTap", [this] { ++hidden; });
        in.Operation("InertTap", [this] { ++inert; });
        // Stores the button's argument instead of adding it: TwoStars leaves 2 however often it is
        // tapped.
        in.Operation("Stars", [this](int n) { stars = n; });
    }
};

// A cell of the test board: a value that drags move onto empty cells, and a click count.
class TestCell : public MonoBehaviour,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IDropHandler,
                 public IEndDragHandler,
                 public IPointerClickHandler {
public:
    // Zero means an empty cell; the drag and drop rules below and the bin depend on it.
    int value = 0;
    int clicks = 0;
    int drops = 0;
    bool dragging = false;

    // A drag that begins on an empty cell does not count as dragging.
    void OnBeginDrag(PointerEventData&) override { dragging = value != 0; }
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData&) override { dragging = false; }
    void OnPointerClick(PointerEventData&) override { ++clicks; }
    // Runs on the cell that receives the drop, while pointerDrag is the object the drag began on.
    // The drop is counted before it is judged, so refused drops show up in drops too.
    void OnDrop(PointerEventData& data) override {
        ++drops;
        TestCell* from = data.pointerDrag ? data.pointerDrag->GetComponent<TestCell>() : nullptr;
        // Refuses a source that is no cell, the cell itself, an empty source and an occupied
        // target. Dragging the 1 onto an empty cell leaves 1 there and 0 behind; dragging it onto
        // the 2 changes neither value.
        if (!from || from == this || from->value == 0 || value != 0) return;
        value = from->value;
        from->value = 0;
    }
    void Inspect(Inspector& in) override {
        in.Field("value", value);
        in.Field("clicks", clicks);
        in.Field("drops", drops);
        in.Field("dragging", dragging);
    }
};

// The board: what the driver's cell actions aim at, through the targets registered below.
class TestBoard : public MonoBehaviour {
public:
    // The references are null until BuildBoard fills them, with x from 0 to 2 and y from 0 to 1.
    Array2D<Ref<TestCell>> cells{3, 2};
    void Inspect(Inspector& in) override { in.Field("cells", cells); }
};

class TestBin : public MonoBehaviour, public IDropHandler {
public:
    int sold = 0;
    void OnDrop(PointerEventData& data) override {
        TestCell* from = data.pointerDrag ? data.pointerDrag->GetComponent<TestCell>() : nullptr;
        // An empty cell dropped here sells nothing. Otherwise the value is cleared, but the cell
        // object stays on the board.
        if (!from || from->value == 0) return;
        ++sold;
        from->value = 0;
    }
    void Inspect(Inspector& in) override { in.Field("sold", sold); }
};

// Translates the driver's cell and bin actions into objects of the board scene. An answer carries
// either an object or, with a null object, the reason why there is none.
class BoardTargets : public DriverTargets {
public:
    DriverTarget Cell(const Runtime& runtime, int x, int y) const override {
        TestBoard* board = runtime.FindObjectOfType<TestBoard>(true);
        if (!board) return {nullptr, "no board in this scene"};
        // The range check has to come first, since it keeps the lookup after it inside the array:
        // (3, 0) is reported as missing without being read.
        if (!board->cells.Contains(x, y) || !board->cells(x, y))
            return {nullptr, "no cell (" + std::to_string(x) + ", " + std::to_string(y) + ") on the test board"};
        return {board->cells(x, y)->gameObject(), {}};
    }
    DriverTarget Bin(const Runtime& runtime) const override {
        TestBin* bin = runtime.FindObjectOfType<TestBin>(true);
        if (!bin) return {nullptr, "no bin in this scene"};
        return {bin->gameObject(), {}};
    }
    // The control panel of the test board has no area of its own: the kit takes any press.
    Vector2 SteeringPoint(const Runtime& runtime) const override {
        return {runtime.screenWidth / 2.f, runtime.screenHeight / 2.f};
    }
};

// Reads the input kit every frame.
class KitReader : public MonoBehaviour {
public:
    float lastAxis = 0.f;
    int downs = 0, heldFrames = 0, ups = 0;
    void Inspect(Inspector& in) override {
        in.Field("lastAxis", lastAxis);
        in.Field("downs", downs);
        in.Field("heldFrames", heldFrames);
        in.Field("ups", ups);
    }

protected:
    void Update() override {
        // Overwritten every frame, so it shows only the latest movement, while the three counters
        // below add up over the scene's life.
        lastAxis = InputKit::GetAxis(InputKit::kMouseX);
        if (InputKit::GetButtonDown(InputKit::kFire)) ++downs;
        if (InputKit::GetButton(InputKit::kFire)) ++heldFrames;
        if (InputKit::GetButtonUp(InputKit::kFire)) ++ups;
    }
};

// Gives the test buttons one common size. Leave out the argument for operations that take none.
Button* MakeButton(const std::string& name, Transform* parent, Vector2 position, TapCounter* target,
                   const std::string& operation, std::optional<int> argument = std::nullopt) {
    return Ui::MakeButton(name, parent, position, {300.f, 120.f}, target, operation, argument);
}

void BuildBoard() {
    auto* counter = GameObject::Create("Counter")->AddComponent<TapCounter>();

    Transform* ui = Ui::MakeOverlayCanvas("Canvas")->transform();
    MakeButton("Good", ui, {0.f, 700.f}, counter, "TestTap");
    MakeButton("TwoStars", ui, {0.f, 550.f}, counter, "Stars", 2);
    MakeButton("Covered", ui, {0.f, 400.f}, counter, "CoveredTap");
    // Made after the button at the same position so that it lies on top, reaching 50 units past it
    // on each side and 40 above and below. No part of the button is left open to a tap.
    Ui::MakeImage("Cover", ui, {0.f, 400.f}, {400.f, 200.f});
    MakeButton("Hidden", ui, {0.f, 250.f}, counter, "HiddenTap")->gameObject()->SetActive(false);
    MakeButton("Inert", ui, {0.f, 100.f}, counter, "InertTap")->interactable = false;
    // The bin sits on the overlay canvas and the cells on the world canvas, so a drag to the bin
    // crosses from one to the other.
    Ui::MakeImage("Bin", ui, {0.f, -700.f}, {300.f, 200.f})->gameObject()->AddComponent<TestBin>();

    // The board lies flat, seen from above by a camera of its own.
    GameObject* eye = GameObject::Create("BoardCamera");
    eye->transform()->localPosition = {0.f, 10.f, 0.f};
    eye->transform()->SetLocalEulerAngles({90.f, 0.f, 0.f});
    auto* camera = eye->AddComponent<Camera>();
    GameObject* board = GameObject::Create("Board");
    board->transform()->SetLocalEulerAngles({90.f, 0.f, 0.f});
    // Room for 3 by 2 cells at a spacing of 1.1, which the cell positions below use as well.
    board->AddComponent<RectTransform>()->sizeDelta = {3.3f, 2.2f};
    auto* boardCanvas = board->AddComponent<Canvas>();
    boardCanvas->renderMode = RenderMode::WorldSpace;
    boardCanvas->worldCamera = camera;
    auto* grid = board->AddComponent<TestBoard>();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            GameObject* cell = GameObject::Create("Cell" + std::to_string(x) + std::to_string(y), board->transform());
            cell->AddComponent<RectTransform>()->sizeDelta = {1.f, 1.f};
            cell->AddComponent<Image>();
            // Centres the grid on the board: x becomes -1.1, 0 or 1.1 and y -0.55 or 0.55. With
            // cells 1 wide, a gap of 0.1 remains between neighbours.
            cell->transform()->localPosition = {static_cast<float>(x - 1) * 1.1f, static_cast<float>(y) * 1.1f - 0.55f,
                                                0.f};
            auto* testCell = cell->AddComponent<TestCell>();
            testCell->value = y == 0 ? x + 1 : 0;  // 1 2 3 on the first row, the second row empty
            // BoardTargets finds cells only through this array; a cell left out of it would be
            // reported as missing.
            grid->cells(x, y) = testCell;
        }

    GameObject* panel = GameObject::Create("ControlPanel");
    panel->AddComponent<ControlPanel>();
    GameObject::Create("KitReader")->AddComponent<KitReader>();
}

void BuildMain() {
    GameObject* probe = GameObject::Create("Probe");
    auto* life = probe->AddComponent<LifeProbe>();
    GameObject* label = GameObject::Create("Label");
    auto* text = label->AddComponent<Text>();
    text->text = "Hello";
    life->label = text;
    GameObject::Create("Dice")->AddComponent<DiceProbe>();
    GameObject::Create("Hopper")->AddComponent<SceneHopper>();
    GameObject::Create("Spawner")->AddComponent<Spawner>();
    GameObject* hidden = GameObject::Create("Hidden");
    GameObject::Create("HiddenChild", hidden->transform());
    // Only the parent is switched off. The child is never deactivated itself and is inactive
    // merely through its parent.
    hidden->SetActive(false);
    // One keeper per launch: a second scene build finds the first one alive and adds none.
    if (!FindObjectOfType<KeeperProbe>(true)) {
        GameObject* keeper = GameObject::Create("Keeper");
        keeper->AddComponent<KeeperProbe>();
        // Without this the keeper would go with its scene, and the search above would find none at
        // the next build.
        DontDestroyOnLoad(keeper);
    }
}

void BuildOther() {
    GameObject* marker = GameObject::Create("OtherMarker");
    marker->AddComponent<Text>()->text = "Other scene";
    auto* reader = GameObject::Create("SettingsReader")->AddComponent<SettingsReader>();
    reader->settings = ScriptableObject::CreateInstance<ProbeSettings>();
}

}  // namespace

void Register(HostRegistration& host) {
    SceneRegistry& scenes = host.scenes();
    // The engine's own scenes are no part of the game: a launch into one builds nothing of what the
    // game's start-up leaves behind.
    scenes.Add(kMain, "EngineTest", BuildMain, SceneStart::FromScratch);
    scenes.Add(kOther, "EngineTestOther", BuildOther, SceneStart::FromScratch);
    scenes.Add(kBoard, "EngineTestBoard", BuildBoard, SceneStart::FromScratch);
    // Tied to the board scene alone, as the other two scenes have neither cells nor a bin.
    host.AddDriverTargets({kBoard}, std::make_shared<BoardTargets>());
    // The scenes and targets go into whichever host is passed in, but the statics are registered
    // once per process, however often Register is called.
    static bool once = [] {
        StaticInspection::Register("TestStatics", [](Inspector& in) {
            in.Field("awakenings", TestStatics::awakenings);
            in.Field("launchMarker", TestStatics::launchMarker);
        });
        return true;
    }();
    (void)once;
}

}  // namespace Engine::Host::TestScenes
