/*
 * Each test gets a fresh Runtime over scenes whose builders call hooks the test assigns. Launch
 * loads scene 0 and steps it once; Frames and RunFor then advance it by explicit time steps.
 * Probes append to one process-wide journal, which SetUp empties and tests read back in call
 * order.
 */
#pragma once
// A runtime with one scene whose content each test builds, a captured log, and a journal of the
// lifecycle calls that the probe components make.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"

namespace EngineTest {

using namespace Engine;

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Records each lifecycle call as "<object>.<call>".
class Probe : public MonoBehaviour {
public:
    int updates = 0, lateUpdates = 0, fixedUpdates = 0;
    std::function<void(Probe&)> onAwake, onStart, onUpdate;

protected:
    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        ++updates;
        // Later updates raise only the counter, so a long run does not flood the journal.
        if (updates == 1) Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { ++lateUpdates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const char* what) { Journal().push_back(gameObject()->name + "." + what); }
};

class RuntimeTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        Journal().clear();
        // The hook is looked up when the scene loads, so a test may assign it after SetUp; left
        // empty, it adds nothing.
        scenes_.Add(0, "Test", [this] {
            if (build) build();
        });
        scenes_.Add(1, "Other", [this] {
            if (buildOther) buildOther();
        });
        runtime = std::make_unique<Runtime>(scenes_);
    }
    void TearDown() override { runtime.reset(); }

    // Loads scene 0 and runs its first frame.
    void Launch() {
        runtime->LoadScene(0);
        runtime->Frame(kFrame);
    }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(dt);
    }
    // Rounds up to whole frames: 0.05 s at dt 0.02 takes three if the clock advances by dt. The
    // 1e-9 slack stops rounding error from adding a frame. The clock must advance, or the loop
    // never ends.
    void RunFor(float seconds, float dt = kFrame) {
        double end = runtime->clock.time + seconds;
        while (runtime->clock.time + 1e-9 < end)
            runtime->Frame(dt);
    }
    // Matches at the line's start only; "Cell1" also selects "Cell10.Awake", whereas "Cell1." does
    // not.
    static std::vector<std::string> JournalOf(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& line : Journal())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    std::function<void()> build, buildOther;
    // Must precede logScope, which is built from it and is destroyed first.
    MemoryLogSink log;
    ScopedLogSink logScope{log};
    SceneRegistry scenes_;
    std::unique_ptr<Runtime> runtime;
};

}  // namespace EngineTest
