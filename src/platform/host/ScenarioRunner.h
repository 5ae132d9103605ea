#pragma once
// Plays a scenario against the headless app, frame by frame, and reports its checks.

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/host/HeadlessApp.h"
#include "platform/host/Scenario.h"

namespace Engine::Host {

class ScenarioRunner {
public:
    struct Options {
        std::string file;                              // as it is named in the FAIL lines
        std::optional<std::filesystem::path> dataDir;  // default: a fresh folder, removed afterwards
        uint64_t seed = 1;
    };
    enum ExitCode { kPassed = 0, kFailed = 1, kScriptError = 2 };

    ScenarioRunner(const SceneRegistry& scenes, Options options, std::ostream& out);
    ~ScenarioRunner();

    // Runs the script in `content`; prints the FAIL lines and the closing count.
    int Run(const std::string& content);

    int passed() const { return passed_; }
    int failed() const { return failed_; }
    const MemoryLogSink& log() const { return log_; }
    const DataFolder& data() const { return data_; }

private:
    struct EditorOverride {
        std::string className, field, value;
        int line;
    };
    struct Outcome {
        bool holds;
        std::string found;
    };
    class Sink;

    void Execute(const Command& cmd);
    void LaunchApp(int sceneIndex, int line);
    void EndApp(bool normally);
    void Wait(double seconds);
    void WaitUntil(const Command& cmd);
    void RunFrame();
    Runtime& Foreground(const Command& cmd);
    [[noreturn]] void FailAction(const Command& cmd, const std::string& why);
    Runtime& FingerFree(const Command& cmd);
    bool Stroke(Vector2 from, Vector2 to, int steps);
    void Tap(const Command& cmd);
    void TapCell(const Command& cmd);
    void DragCell(const Command& cmd);
    void Finger(const Command& cmd);
    GameObject* CellObject(const Command& cmd, int x, int y);
    Outcome Evaluate(const Check& check);
    void Report(const Command& cmd, const Outcome& outcome);
    void ApplyEditorOverrides(Runtime& runtime);
    std::unique_ptr<PrefsStore> OpenStoreForScript();

    const SceneRegistry& scenes_;
    Options options_;
    std::ostream& out_;
    DataFolder data_;
    bool ownsDataDir_ = false;
    MemoryLogSink log_;
    std::unique_ptr<Sink> sink_;
    std::unique_ptr<HeadlessApp> app_;
    std::vector<EditorOverride> overrides_;
    std::optional<ScriptError> overrideError_;
    float frameTime_ = 1.f / 60.f;
    bool paused_ = false;
    int launches_ = 0;
    int passed_ = 0, failed_ = 0;
    int currentLine_ = 0;
};

}  // namespace Engine::Host
