#pragma once
// Plays a scenario against the headless app, frame by frame, and reports its checks.

#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Services.h"
#include "platform/host/Display.h"
#include "platform/host/HeadlessApp.h"
#include "platform/host/Registration.h"
#include "platform/host/Scenario.h"
#include "platform/sim/RemoteConfigServer.h"
#include "platform/sim/SimSettings.h"

namespace Engine::Host {

class ScenarioRunner {
public:
    struct Options {
        std::string file;                              // as it is named in the FAIL lines
        std::optional<std::filesystem::path> dataDir;  // default: a fresh folder, removed afterwards
        Display* display = nullptr;                    // draws the run (--window); none: headless
        uint64_t seed = 1;
        // A JSON profile of the simulated outside world, read before the script's first line.
        std::optional<std::filesystem::path> simProfile;
    };
    enum ExitCode { kPassed = 0, kFailed = 1, kScriptError = 2 };

    ScenarioRunner(const HostRegistration& host, Options options, std::ostream& out);
    ~ScenarioRunner();

    // Runs the script in `content`; prints the FAIL lines and the closing count.
    int Run(const std::string& content);

    int passed() const { return passed_; }
    int failed() const { return failed_; }
    const MemoryLogSink& log() const { return log_; }
    const DataFolder& data() const { return data_; }

private:
    struct Outcome {
        bool holds;
        std::string found;
    };
    class Sink;

    // One per command.
    void Run(const Commands::Launch& c);
    void Run(const Commands::FrameTime& c);
    void Run(const Commands::Wait& c);
    void Run(const Commands::WaitUntil& c);
    void Run(const Commands::Quit& c);
    void Run(const Commands::Kill& c);
    void Run(const Commands::Focus& c);
    void Run(const Commands::Prefs& c);
    void Run(const Commands::PrefsText& c);
    void Run(const Commands::Remote& c);
    void Run(const Commands::Editor& c);
    void Run(const Commands::Set& c);
    void Run(const Commands::Call& c);
    void Run(const Commands::LoadScene& c);
    void Run(const Commands::Tap& c);
    void Run(const Commands::TapCell& c);
    void Run(const Commands::DragCell& c);
    void Run(const Commands::PressCell& c);
    void Run(const Commands::MoveToCell& c);
    void Run(const Commands::MoveToBin& c);
    void Run(const Commands::Hold& c);
    void Run(const Commands::Release& c);
    void Run(const Commands::Steer& c);
    void Run(const Commands::Screenshot& c);
    void Run(const Commands::Sim& c);
    void Run(const Commands::Expect& c);

    // One per check.
    Outcome Evaluate(const Check& check);
    Outcome Evaluate(const Checks::Scene& c);
    Outcome Evaluate(const Checks::Active& c);
    Outcome Evaluate(const Checks::Text& c);
    Outcome Evaluate(const Checks::Value& c);
    Outcome Evaluate(const Checks::Prefs& c);
    Outcome Evaluate(const Checks::PrefsText& c);
    Outcome Evaluate(const Checks::Log& c);
    Outcome Evaluate(const Checks::Event& c);

    [[noreturn]] void ScriptFault(const std::string& message) const;
    void ValidateEditorValue(const Commands::Editor& c) const;
    void EndApp(bool normally);
    void Wait(double seconds);
    // One frame, or at most `limit` seconds under a covering ad; the seconds it took.
    double Step(double limit);
    void RunFrame();
    Runtime& Running();
    Runtime& Foreground();
    Runtime& FingerFree();
    Runtime& FingerDown(const char* what);
    [[noreturn]] void FailAction(const std::string& why);
    bool Stroke(Vector2 from, Vector2 to, int steps);
    void Travel(Vector2 to, int steps);
    const DriverTargets& Targets();
    Vector2 Aim(const DriverTarget& target, const char* what);
    void Report(const Outcome& outcome);
    void ApplyEditorOverrides(Runtime& runtime);
    std::unique_ptr<PrefsStore> OpenStoreForScript();

    const HostRegistration& host_;
    Options options_;
    std::ostream& out_;
    DataFolder data_;
    bool ownsDataDir_ = false;
    MemoryLogSink log_;
    std::unique_ptr<Sink> sink_;
    RemoteConfigServer remoteConfig_;  // outside the app: outlives kills and relaunches
    Sim::SimSettings simSettings_;     // the same: the world does not change when the app dies
    std::map<std::string, Services::InspectFn, std::less<>> hostStatics_;
    Services services_;
    std::optional<ScopedServices> scope_;
    std::unique_ptr<HeadlessApp> app_;
    struct EditorOverride {
        Commands::Editor value;
        int line;
    };
    std::vector<EditorOverride> overrides_;
    std::optional<ScriptError> overrideError_;
    float frameTime_ = 1.f / 60.f;
    bool paused_ = false;
    int launches_ = 0;
    int passed_ = 0, failed_ = 0;
    const ScriptLine* current_ = nullptr;  // the line being run
};

}  // namespace Engine::Host
