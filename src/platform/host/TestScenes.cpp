#include "platform/host/TestScenes.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/AppStatics.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/Text.h"
#include "platform/sdk/Outbox.h"

namespace Engine::Host::TestScenes {

namespace {

// In-memory counters that must be back at their start values after a relaunch.
struct TestStatics {
    static inline int awakenings = 0;
    static inline int launchMarker = 7;
};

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
        in.Operation("Crash", [] { throw std::runtime_error("test probe crashed on purpose"); });
    }

protected:
    void Awake() override { ++TestStatics::awakenings; }
    void Start() override {
        started = true;
        ++TestStatics::launchMarker;
        launches = PlayerPrefs::GetInt("Launches", 0) + 1;
        PlayerPrefs::SetInt("Launches", launches);
        Debug::Log("probe started, launch " + std::to_string(launches));
        if (ringAfter > 0.f) Invoke("Ring", ringAfter);
        if (crashAfter > 0.f) Invoke("Crash", crashAfter);
        StartCoroutine(OneSecond());
        StartCoroutine(Relabel());
    }
    void Update() override { ++updates; }
    void OnApplicationPause(bool paused) override {
        PlayerPrefs::SetInt("Paused", paused ? 1 : 0);
        Debug::Log(std::string("probe paused: ") + (paused ? "1" : "0"));
    }
    void OnApplicationQuit() override { PlayerPrefs::SetInt("QuitSeen", PlayerPrefs::GetInt("QuitSeen", 0) + 1); }

private:
    void Ring() {
        rung = true;
        PlayerPrefs::SetInt("Rung", 1);
        Debug::Log("probe rang");
    }
    Routine OneSecond() {
        co_await WaitForSeconds(1.f);
        afterOneSecond = true;
        co_await WaitForSecondsRealtime(1.f);
        realtimeDone = true;
    }
    Routine Relabel() {
        co_await WaitForSeconds(0.5f);
        if (label) label->text = "World";
    }
};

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
            int roll = Random::Range(1, 7);
            rolls.push_back(roll);
            PlayerPrefs::SetInt("Dice" + std::to_string(i), roll);
            line += " " + std::to_string(roll);
        }
        spin = Random::Range(0.f, 360.f);
        Debug::Log(line);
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

// Survives scene loads; counts how often it woke (once per launch).
class KeeperProbe : public MonoBehaviour {
public:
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

void BuildMain() {
    GameObject* probe = GameObject::Create("Probe");
    auto* life = probe->AddComponent<LifeProbe>();
    GameObject* label = GameObject::Create("Label");
    auto* text = label->AddComponent<Text>();
    text->text = "Hello";
    life->label = text;
    GameObject::Create("Dice")->AddComponent<DiceProbe>();
    GameObject::Create("Hopper")->AddComponent<SceneHopper>();
    GameObject* hidden = GameObject::Create("Hidden");
    GameObject::Create("HiddenChild", hidden->transform());
    hidden->SetActive(false);
    // One keeper per launch: a second scene build finds the first one alive and adds none.
    if (!FindObjectOfType<KeeperProbe>(true)) {
        GameObject* keeper = GameObject::Create("Keeper");
        keeper->AddComponent<KeeperProbe>();
        DontDestroyOnLoad(keeper);
    }
}

void BuildOther() {
    GameObject* marker = GameObject::Create("OtherMarker");
    marker->AddComponent<Text>()->text = "Other scene";
}

}  // namespace

void Register(SceneRegistry& scenes) {
    scenes.Add(kMain, "EngineTest", BuildMain);
    scenes.Add(kOther, "EngineTestOther", BuildOther);
    static bool once = [] {
        AppStatics::Register([] {
            TestStatics::awakenings = 0;
            TestStatics::launchMarker = 7;
        });
        StaticInspection::Register("TestStatics", [](Inspector& in) {
            in.Field("awakenings", TestStatics::awakenings);
            in.Field("launchMarker", TestStatics::launchMarker);
        });
        return true;
    }();
    (void)once;
}

}  // namespace Engine::Host::TestScenes
