#include "platform/host/ScenarioRunner.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include <fmt/format.h>

#include "platform/engine/Inspector.h"
#include "platform/engine/input/InputKit.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/host/PathResolver.h"
#include "platform/sim/RemoteConfigServer.h"

namespace Engine::Host {

namespace {

// The end of a script that cannot go on: a wait-until that timed out.
struct EndOfScript {};

// The game threw out of a frame.
struct GameCrash {
    std::string what;
};

std::string FormatNumber(double v) {
    if (std::fabs(v) < 1e15 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
    return fmt::format("{:.7g}", v);
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::vector<std::string> SplitItems(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        auto first = item.find_first_not_of(' ');
        auto last = item.find_last_not_of(' ');
        items.push_back(first == std::string::npos ? std::string() : item.substr(first, last - first + 1));
    }
    return items;
}

std::string Describe(const PrefValue& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    return Quote(std::get<std::string>(v));
}

}  // namespace

// Every log line goes to memory (for `expect log`) and to the data folder's log file, stamped with
// the simulated time so that two runs of one scenario write the same file.
class ScenarioRunner::Sink : public LogSink {
public:
    Sink(MemoryLogSink& memory, std::filesystem::path file, const std::unique_ptr<HeadlessApp>& app)
        : memory_(memory), file_(file, std::ios::app), app_(app) {}
    void Write(LogLevel level, std::string_view line) override {
        memory_.Write(level, line);
        if (!file_) return;
        double t = app_ ? app_->runtime().clock.realtime : 0.0;
        file_ << fmt::format("[{:10.4f}] ", t) << LogLevelName(level) << ": " << line << '\n';
        file_.flush();
    }

private:
    MemoryLogSink& memory_;
    std::ofstream file_;
    const std::unique_ptr<HeadlessApp>& app_;
};

ScenarioRunner::ScenarioRunner(const SceneRegistry& scenes, Options options, std::ostream& out)
    : scenes_(scenes), options_(std::move(options)), out_(out) {
    // What the device felt, for checks: "Haptics.pulses". Unregistered with the runner.
    StaticInspection::Register("Haptics", [this](Inspector& in) {
        int zero = 0;
        if (!app_) {
            in.Property("pulses", [zero] { return zero; });
            return;
        }
        HeadlessHaptics& h = app_->haptics();
        in.Field("pulses", h.pulses);
        in.Field("requests", h.requests);
    });
    if (options_.dataDir) {
        data_.root = *options_.dataDir;
    } else {
        std::string pattern = (std::filesystem::temp_directory_path() / "tesslin-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            data_.root = pattern;
            ownsDataDir_ = true;
        } else {
            data_.root = std::filesystem::temp_directory_path() / ("tesslin-" + std::to_string(getpid()));
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(data_.root, ec);
    sink_ = std::make_unique<Sink>(log_, data_.Log(), app_);
    Debug::SetSink(sink_.get());
}

ScenarioRunner::~ScenarioRunner() {
    StaticInspection::Unregister("Haptics");
    app_.reset();
    Debug::SetSink(nullptr);
    sink_.reset();
    RemoteConfigServer::Instance().Clear();
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(data_.root, ec);
    }
}

int ScenarioRunner::Run(const std::string& content) {
    auto scriptError = [&](int line, const std::string& message) {
        out_ << options_.file << ":" << line << ": error: " << message << "\n";
        out_ << passed_ << " passed, " << failed_ << " failed\n";
        return kScriptError;
    };
    std::vector<Command> commands;
    try {
        commands = ParseScenario(content);
    } catch (const ScriptError& e) {
        return scriptError(e.line, e.what());
    }
    try {
        for (const Command& cmd : commands) {
            currentLine_ = cmd.line;
            Execute(cmd);
        }
    } catch (const EndOfScript&) {
    } catch (const ScriptError& e) {
        return scriptError(e.line, e.what());
    } catch (const GameCrash& crash) {
        return scriptError(currentLine_, "the game crashed: " + crash.what);
    }
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    return failed_ > 0 ? kFailed : kPassed;
}

void ScenarioRunner::Execute(const Command& cmd) {
    switch (cmd.kind) {
        case Command::Launch:
            LaunchApp(0, cmd.line);
            break;
        case Command::LaunchScene:
            LaunchApp(static_cast<int>(cmd.number), cmd.line);
            break;
        case Command::FrameTime:
            frameTime_ = static_cast<float>(cmd.number);
            break;
        case Command::Wait:
            Wait(cmd.number);
            break;
        case Command::WaitUntil:
            WaitUntil(cmd);
            break;
        case Command::Quit:
            EndApp(true);
            break;
        case Command::Kill:
            EndApp(false);
            break;
        case Command::Pause:
        case Command::Resume:
            if (!app_) throw ScriptError(cmd.line, "the app is not running");
            paused_ = cmd.kind == Command::Pause;
            try {
                app_->runtime().SetFocus(!paused_);
            } catch (const std::exception& e) {
                throw GameCrash{e.what()};
            }
            break;
        case Command::Prefs:
        case Command::PrefsText: {
            PrefValue value =
                cmd.kind == Command::Prefs ? PrefValue(static_cast<int32_t>(cmd.number)) : PrefValue(cmd.text);
            if (app_) {
                app_->prefs().Set(cmd.key, value);
            } else {
                OpenStoreForScript()->Set(cmd.key, value);
            }
            break;
        }
        case Command::Remote:
            RemoteConfigServer::Instance().Set(cmd.key, cmd.text);
            break;
        case Command::Editor: {
            auto dot = cmd.key.find('.');
            overrides_.push_back({cmd.key.substr(0, dot), cmd.key.substr(dot + 1), cmd.text, cmd.line});
            break;
        }
        case Command::Expect:
            Report(cmd, Evaluate(cmd.check));
            break;
        case Command::Tap:
            Tap(cmd);
            break;
        case Command::TapCell:
            TapCell(cmd);
            break;
        case Command::DragCell:
            DragCell(cmd);
            break;
        case Command::Hold:
        case Command::Release:
        case Command::Steer:
            Finger(cmd);
            break;
    }
}

// ---------------------------------------------------------------- player actions
//
// Every action goes through the event system and the input kit at real screen positions, one frame
// at a time, as a finger would. A target that a finger could not reach (hidden, covered, switched
// off, off the screen) fails the line and ends the script.

Runtime& ScenarioRunner::Foreground(const Command& cmd) {
    if (!app_) throw ScriptError(cmd.line, "the app is not running");
    if (paused_) throw ScriptError(cmd.line, "the app is in the background (resume it first)");
    return app_->runtime();
}

void ScenarioRunner::FailAction(const Command& cmd, const std::string& why) {
    Report(cmd, {false, why});
    throw EndOfScript{};
}

GameObject* ScenarioRunner::CellObject(const Command& cmd, int x, int y) {
    std::string path = "BulletsGrid.gridCells[" + std::to_string(x) + "," + std::to_string(y) + "]";
    Resolved r = Resolve(app_->runtime(), path);
    if (!r.ok() || !r.gameObject()) FailAction(cmd, "no cell: " + (r.ok() ? std::string("not an object") : r.error));
    return r.gameObject();
}

Runtime& ScenarioRunner::FingerFree(const Command& cmd) {
    Runtime& runtime = Foreground(cmd);
    if (runtime.pointer.isDown) throw ScriptError(cmd.line, "a finger is held down (release it first)");
    return runtime;
}

bool ScenarioRunner::Stroke(Vector2 from, Vector2 to, int steps) {
    // Down, then the way over in even steps, then up, a frame each; a tap has no steps. The app may
    // end (quit) in any of those frames.
    app_->runtime().pointer.Press(from);
    RunFrame();
    for (int i = 1; i <= steps && app_; ++i) {
        app_->runtime().pointer.MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        RunFrame();
    }
    if (!app_) return false;
    app_->runtime().pointer.Release();
    RunFrame();
    return app_ != nullptr;
}

void ScenarioRunner::Tap(const Command& cmd) {
    Runtime& runtime = FingerFree(cmd);
    TapProbe probe = EventSystem::Of(runtime).ProbeButton(cmd.key, cmd.argument);
    if (!probe.reachable()) FailAction(cmd, probe.Describe());
    Ref<GameObject> button = probe.button ? probe.button->gameObject() : probe.target.Get();
    if (!Stroke(probe.screenPoint, probe.screenPoint, 0)) return;
    const PointerGesture& gesture = EventSystem::Of(app_->runtime()).lastGesture();
    if (!button || gesture.clicked.Get() != button.Get())
        FailAction(cmd, "the tap reached " + (gesture.pressHit ? gesture.pressHit->name : std::string("nothing")));
}

void ScenarioRunner::TapCell(const Command& cmd) {
    Runtime& runtime = FingerFree(cmd);
    TapProbe probe = EventSystem::Of(runtime).ProbeTap(*CellObject(cmd, cmd.x, cmd.y));
    if (!probe.reachable()) FailAction(cmd, probe.Describe());
    Stroke(probe.screenPoint, probe.screenPoint, 0);
}

void ScenarioRunner::DragCell(const Command& cmd) {
    Runtime& runtime = FingerFree(cmd);
    EventSystem& events = EventSystem::Of(runtime);
    TapProbe start = events.ProbeTap(*CellObject(cmd, cmd.x, cmd.y));
    if (!start.reachable()) FailAction(cmd, "the start: " + start.Describe());
    GameObject* target = nullptr;
    if (cmd.toBin) {
        Resolved bin = Resolve(runtime, "BulletsBin");
        if (!bin.ok() || !bin.gameObject()) FailAction(cmd, "no bin: " + bin.error);
        target = bin.gameObject();
    } else {
        target = CellObject(cmd, cmd.toX, cmd.toY);
    }
    TapProbe end = events.ProbeTap(*target);
    if (!end.reachable()) FailAction(cmd, "the target: " + end.Describe());
    // Eight steps take the finger well past the drag threshold between neighbouring cells.
    Stroke(start.screenPoint, end.screenPoint, 8);
}

void ScenarioRunner::Finger(const Command& cmd) {
    Runtime& runtime = Foreground(cmd);
    PointerState& finger = runtime.pointer;
    switch (cmd.kind) {
        case Command::Hold:
            if (finger.isDown) throw ScriptError(cmd.line, "the finger is already down");
            // The middle of the screen, where the steering panel is.
            finger.Press({runtime.screenWidth / 2.f, runtime.screenHeight / 2.f});
            break;
        case Command::Release:
            if (!finger.isDown) throw ScriptError(cmd.line, "no finger is down (hold first)");
            finger.Release();
            break;
        default:
            if (!finger.isDown) throw ScriptError(cmd.line, "steering needs a held finger (hold first)");
            finger.MoveTo(finger.position +
                          Vector2{static_cast<float>(cmd.number) * InputKitSystem::kPixelsPerAxisUnit, 0.f});
            RunFrame();
            break;
    }
}

std::unique_ptr<PrefsStore> ScenarioRunner::OpenStoreForScript() { return OpenPrefs(data_); }

void ScenarioRunner::LaunchApp(int sceneIndex, int line) {
    if (app_) throw ScriptError(line, "the app is already running (quit or kill it first)");
    if (!scenes_.Find(sceneIndex)) throw ScriptError(line, "there is no scene " + std::to_string(sceneIndex));
    ++launches_;
    HeadlessApp::Options options;
    options.data = data_;
    // The first launch draws from the seed itself; a relaunch from a sequence of its own.
    options.seed = options_.seed + static_cast<uint64_t>(launches_ - 1) * 0x9E3779B97F4A7C15ull;
    options.onSceneAssembled = [this](Runtime& runtime, int) { ApplyEditorOverrides(runtime); };
    app_ = std::make_unique<HeadlessApp>(scenes_, std::move(options));
    paused_ = false;
    try {
        app_->Launch(sceneIndex, frameTime_);
    } catch (const std::exception& e) {
        throw GameCrash{e.what()};
    }
    if (overrideError_) throw *overrideError_;
}

void ScenarioRunner::EndApp(bool normally) {
    if (!app_) return;
    if (normally) {
        try {
            app_->Quit();
        } catch (const std::exception& e) {
            throw GameCrash{e.what()};
        }
    }
    app_.reset();
    paused_ = false;
}

void ScenarioRunner::RunFrame() {
    try {
        app_->Frame(frameTime_);
    } catch (const std::exception& e) {
        throw GameCrash{e.what()};
    } catch (...) {
        throw GameCrash{"an unknown exception"};
    }
    if (overrideError_) throw *overrideError_;
    if (app_->runtime().quitRequested) EndApp(true);
}

void ScenarioRunner::Wait(double seconds) {
    if (!app_) return;
    if (paused_) {
        // In the background the game runs no frames; only real time goes on.
        app_->runtime().AdvanceRealtime(seconds);
        return;
    }
    // Measured on the unscaled clock, so that a game at time scale 0 does not stop the script.
    const Clock& clock = app_->runtime().clock;
    double end = clock.unscaledTime + seconds;
    while (app_ && app_->runtime().clock.unscaledTime + 1e-9 < end)
        RunFrame();
}

void ScenarioRunner::WaitUntil(const Command& cmd) {
    double waited = 0;
    while (true) {
        Outcome outcome = Evaluate(cmd.check);
        if (outcome.holds) {
            ++passed_;
            return;
        }
        if (waited + 1e-9 >= cmd.number || !app_ || paused_) {
            if (app_ && paused_) app_->runtime().AdvanceRealtime(cmd.number - waited);
            Report(cmd, {false, outcome.found + ", after " + FormatNumber(cmd.number) + " s"});
            throw EndOfScript{};
        }
        double before = app_->runtime().clock.unscaledTime;
        RunFrame();
        waited += app_ ? app_->runtime().clock.unscaledTime - before : frameTime_;
    }
}

void ScenarioRunner::Report(const Command& cmd, const Outcome& outcome) {
    if (outcome.holds) {
        ++passed_;
        return;
    }
    ++failed_;
    out_ << "FAIL " << options_.file << ":" << cmd.line << ": " << cmd.source << " (" << outcome.found << ")\n";
}

ScenarioRunner::Outcome ScenarioRunner::Evaluate(const Check& c) {
    switch (c.kind) {
        case Check::Prefs:
        case Check::PrefsText: {
            std::unique_ptr<PrefsStore> own;
            PrefsStore* store = app_ ? &app_->prefs() : (own = OpenStoreForScript()).get();
            auto value = store->Get(c.path);
            if (!value) return {false, "missing"};
            if (c.kind == Check::Prefs) {
                const auto* i = std::get_if<int32_t>(&*value);
                if (!i) return {false, "holds the text " + Describe(*value)};
                return {Compare(*i, c.op, c.number), "found " + std::to_string(*i)};
            }
            const auto* s = std::get_if<std::string>(&*value);
            if (!s) return {false, "holds the integer " + Describe(*value)};
            return {*s == c.text, "found " + Quote(*s)};
        }
        case Check::Log: {
            for (const auto& line : log_.Lines())
                if (line.text.find(c.text) != std::string::npos) return {true, ""};
            return {false, "no such line"};
        }
        case Check::NoLog: {
            for (const auto& line : log_.Lines())
                if (line.text.find(c.text) != std::string::npos) return {false, "found " + Quote(line.text)};
            return {true, ""};
        }
        case Check::Event: {
            Outbox reader(data_.root);
            int matches = 0;
            std::string closest;
            for (const auto& event : reader.Read(c.path)) {
                if (!event.contains("name") || Outbox::FieldText(event["name"]) != c.text) continue;
                bool all = true;
                for (const auto& [field, want] : c.fields) {
                    if (!event.contains(field) || Outbox::FieldText(event[field]) != want) {
                        all = false;
                        if (closest.empty()) closest = event.dump();
                        break;
                    }
                }
                if (all) ++matches;
            }
            std::string found = "found " + std::to_string(matches);
            if (!closest.empty() && matches == 0) found += "; nearest " + closest;
            return {c.count ? matches == *c.count : matches > 0, found};
        }
        default:
            break;
    }

    if (!app_) return {false, "the app is not running"};
    Runtime& runtime = app_->runtime();
    switch (c.kind) {
        case Check::Scene: {
            int scene = runtime.ActiveScene().buildIndex;
            return {scene == static_cast<int>(c.number), "scene " + std::to_string(scene)};
        }
        case Check::Active:
        case Check::Inactive: {
            Resolved r = Resolve(runtime, c.path);
            bool wantActive = c.kind == Check::Active;
            if (r.emptyReference) return {!wantActive, "no object: " + r.error};
            if (!r.ok()) return {false, r.error};
            GameObject* go = r.gameObject();
            if (!go) return {false, "not an object"};
            bool active = go->activeInHierarchy();
            return {active == wantActive, active ? "active" : "inactive"};
        }
        case Check::Text: {
            Resolved r = Resolve(runtime, c.path);
            if (!r.ok()) return {false, r.error};
            auto text = TextOf(r);
            if (!text) return {false, "no text component"};
            return {*text == c.text, "found " + Quote(*text)};
        }
        case Check::Value: {
            Resolved r = Resolve(runtime, c.path);
            if (!r.ok()) return {false, r.error};
            auto number = NumberOf(r);
            if (!number) return {false, "not a number"};
            return {Compare(*number, c.op, c.number), "found " + FormatNumber(*number)};
        }
        default:
            return {false, "unknown check"};
    }
}

void ScenarioRunner::ApplyEditorOverrides(Runtime& runtime) {
    for (const EditorOverride& o : overrides_) {
        runtime.ForEachObject([&](GameObject* object) {
            for (const auto& c : object->components()) {
                // Objects that outlive a scene load (the layer's) keep the values they woke with.
                if (c->ClassName() != o.className || c->hasAwoken() || overrideError_) continue;
                FindInspector find(o.field, true, false);
                c->Inspect(find);
                auto fail = [&](const std::string& why) {
                    overrideError_ = ScriptError(o.line, "editor " + o.className + "." + o.field + ": " + why);
                };
                if (!find.field) {
                    fail("no such field");
                    continue;
                }
                Prop& p = *find.field;
                bool ok = false;
                if (!p.writable) {
                    fail("the field cannot be set");
                    continue;
                }
                switch (p.kind) {
                    case PropKind::Number:
                    case PropKind::Flag:
                        if (auto n = ParseNumber(o.value)) {
                            p.setNumber(*n);
                            ok = true;
                        }
                        break;
                    case PropKind::Enum:
                    case PropKind::Text:
                        ok = p.setText(o.value);
                        break;
                    case PropKind::List:
                        ok = p.setItems && p.setItems(SplitItems(o.value));
                        break;
                    default:
                        break;
                }
                if (!ok) fail("cannot set it to " + Quote(o.value));
            }
        });
    }
}

}  // namespace Engine::Host
