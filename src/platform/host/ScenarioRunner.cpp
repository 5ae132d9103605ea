#include "platform/host/ScenarioRunner.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/android/DefaultSharedPreferences.h"
#include "platform/engine/ComponentCatalogue.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/ScriptableObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/input/InputKit.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/host/PathResolver.h"
#include "platform/sdk/TcString.h"
#include "platform/sim/OperationRefused.h"
#include "platform/sim/RemoteConfigServer.h"

namespace Engine::Host {

namespace {

// The end of a script that cannot go on: a wait-until that timed out, an action a finger could not
// carry out, a set or call that did not reach its target.
struct EndOfScript {};

// The game threw out of a frame, a notice or an operation the script called.
struct GameCrash {
    std::string what;
};

// Runs game code on the driver's behalf: whatever it throws is the game crashing, which the script
// reports as such (exit 2) instead of as a fault of the driver.
template <typename Fn>
decltype(auto) AsGame(Fn&& fn) {
    try {
        return fn();
    } catch (const std::exception& e) {
        throw GameCrash{e.what()};
    } catch (...) {
        throw GameCrash{"an unknown exception"};
    }
}

std::string FormatNumber(double v) {
    if (std::fabs(v) < 1e15 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
    return fmt::format("{:.7g}", v);
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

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

ScenarioRunner::ScenarioRunner(const HostRegistration& host, Options options, std::ostream& out)
    : host_(host), options_(std::move(options)), out_(out) {
    // What the device felt, for checks: "Haptics.pulses".
    hostStatics_["Haptics"] = [this](Inspector& in) {
        int zero = 0;
        if (!app_) {
            in.Property("pulses", [zero] { return zero; });
            return;
        }
        HeadlessHaptics& h = app_->haptics();
        in.Field("pulses", h.pulses);
        in.Field("requests", h.requests);
    };
    // The simulated device: toasts, the dialog on screen and its buttons ("Android.dialogOpen",
    // `call Android.PressDialogButton "OK"`).
    hostStatics_["Android"] = [this](Inspector& in) {
        if (app_) app_->android().Inspect(in);
    };
    // What the consent kit shows and what the app told the mediation SDK ("ConsentKit.formShowing",
    // "MediationSdk.hasUserConsent").
    hostStatics_["ConsentKit"] = [this](Inspector& in) {
        if (!app_) return;
        Sim::ConsentKitSim& kit = app_->consentKit();
        in.Property("formShowing", [&kit] { return kit.FormShowing(); });
        in.Property("formsShown", [&kit] { return kit.formsShown(); });
        in.Property("status", [&kit] { return static_cast<int>(kit.Status()); });
    };
    hostStatics_["MediationSdk"] = [this](Inspector& in) {
        if (!app_) return;
        Sim::MediationConsentSim& sdk = app_->mediationConsent();
        in.Property("hasUserConsent", [&sdk] { return sdk.HasUserConsent(); });
        in.Property("consentSet", [&sdk] { return sdk.IsUserConsentSet(); });
    };
    // The device's default shared preferences by key ("SharedPrefs.IABTCF_gdprApplies"), and the
    // purposes read back out of the consent string the kit wrote ("SharedPrefs.TCStringPurposes").
    hostStatics_["SharedPrefs"] = [](Inspector& in) {
        PrefsStore& prefs = DefaultSharedPreferences::Get();
        for (const auto& [key, value] : prefs.All()) {
            if (const auto* number = std::get_if<int32_t>(&value))
                in.Property(key, [n = *number] { return n; });
            else
                in.Property(key, [text = std::get<std::string>(value)] { return text; });
        }
        in.Property("TCStringPurposes", [&prefs] {
            auto decoded = Sdk::DecodeTcCore(prefs.GetString("IABTCF_TCString"));
            return decoded.core ? decoded.core->PurposeConsentsText(
                                      static_cast<int>(prefs.GetString("IABTCF_PurposeConsents").size()))
                                : "unreadable: " + decoded.error;
        });
    };
    // The phone's screen and the two ad networks ("AdViewer.showing", "AdViewer.format",
    // "AdViewer.mediationBanners", "DirectAds.rewardedShows", "MediationAds.interstitialLoads",
    // `call AdViewer.Close`).
    hostStatics_["AdViewer"] = [this](Inspector& in) {
        if (app_) app_->adViewer().Inspect(in);
    };
    hostStatics_["DirectAds"] = [this](Inspector& in) {
        if (app_) app_->directAds().Inspect(in);
    };
    hostStatics_["MediationAds"] = [this](Inspector& in) {
        if (app_) app_->mediationAds().Inspect(in);
    };
    // The addresses the app handed to the browser: "Application.openedUrls[0]".
    hostStatics_["Application"] = [this](Inspector& in) {
        if (!app_) return;
        in.Field("openedUrls", app_->runtime().openedUrls);
        // Whether the app has the focus ("Application.focused"): not while an ad covers it or it is
        // in the background.
        in.Property("focused", [this] { return app_ && app_->runtime().focused(); });
    };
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
    // The outside world of every launch, and of the lines between launches (a damaged preferences
    // file reported while a `prefs` line writes it).
    services_.log = sink_.get();
    services_.remoteConfig = &remoteConfig_;
    services_.simSettings = &simSettings_;
    services_.hostStatics = &hostStatics_;
    scope_.emplace(services_);
}

ScenarioRunner::~ScenarioRunner() {
    app_.reset();
    scope_.reset();
    sink_.reset();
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
    std::vector<ScriptLine> script;
    if (options_.simProfile) {
        std::ifstream in(*options_.simProfile);
        std::stringstream text;
        text << in.rdbuf();
        std::string error = in ? Sim::ReadProfile(text.str(), simSettings_) : "cannot be read";
        if (!error.empty()) {
            out_ << options_.simProfile->string() << ": error: " << error << "\n";
            out_ << passed_ << " passed, " << failed_ << " failed\n";
            return kScriptError;
        }
    }
    try {
        script = ParseScenario(content);
        // An editor value for a class or field the program does not have is a wrong line, found
        // before anything runs like any other.
        for (const ScriptLine& line : script)
            if (const auto* editor = std::get_if<Commands::Editor>(&line.command)) {
                current_ = &line;
                ValidateEditorValue(*editor);
            }
    } catch (const ScriptError& e) {
        return scriptError(e.line, e.what());
    }
    try {
        for (const ScriptLine& line : script) {
            current_ = &line;
            std::visit([this](const auto& command) { Run(command); }, line.command);
        }
    } catch (const EndOfScript&) {
    } catch (const ScriptError& e) {
        return scriptError(e.line, e.what());
    } catch (const GameCrash& crash) {
        return scriptError(current_->line, "the game crashed: " + crash.what);
    }
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    return failed_ > 0 ? kFailed : kPassed;
}

void ScenarioRunner::ScriptFault(const std::string& message) const { throw ScriptError(current_->line, message); }

// ---------------------------------------------------------------- life of the app

void ScenarioRunner::Run(const Commands::Launch& c) {
    if (app_) ScriptFault("the app is already running (quit or kill it first)");
    if (!host_.scenes().Find(c.scene)) ScriptFault("there is no scene " + std::to_string(c.scene));
    ++launches_;
    HeadlessApp::Options options;
    options.data = data_;
    // The first launch draws from the seed itself; a relaunch from a sequence of its own.
    options.seed = options_.seed + static_cast<uint64_t>(launches_ - 1) * 0x9E3779B97F4A7C15ull;
    options.services = services_;
    options.onAssembled = [this](Runtime& runtime) { ApplyEditorOverrides(runtime); };
    if (Display* display = options_.display)
        options.onRuntimeCreated = [display, this](Runtime& r) {
            display->Attach(r);
            display->ShowAds(app_->adViewer());
        };
    app_ = std::make_unique<HeadlessApp>(host_.scenes(), std::move(options));
    paused_ = false;
    AsGame([&] { app_->Launch(c.scene, frameTime_); });
    if (options_.display) options_.display->Present();
    if (overrideError_) throw *overrideError_;
}

void ScenarioRunner::Run(const Commands::FrameTime& c) { frameTime_ = static_cast<float>(c.seconds); }
void ScenarioRunner::Run(const Commands::Wait& c) { Wait(c.seconds); }
void ScenarioRunner::Run(const Commands::Quit&) { EndApp(true); }
void ScenarioRunner::Run(const Commands::Kill&) { EndApp(false); }

void ScenarioRunner::Run(const Commands::Focus& c) {
    Runtime& runtime = Running();
    if (app_->AdCovers()) {
        if (c.focused) ScriptFault("a full-screen ad covers the game (wait until it has gone, or pause)");
        // Backgrounding takes the ad away as a phone does: its network never says it closed.
        app_->DismissAdByBackground();
    }
    paused_ = !c.focused;
    AsGame([&] { runtime.SetFocus(c.focused); });
}

void ScenarioRunner::Run(const Commands::LoadScene& c) {
    Runtime& runtime = Running();
    if (!host_.scenes().Find(c.scene)) ScriptFault("there is no scene " + std::to_string(c.scene));
    // As the game's own loads: the scene changes at the start of the next frame, which runs here.
    runtime.LoadScene(c.scene);
    if (!paused_ && !app_->AdCovers()) RunFrame();
}

void ScenarioRunner::EndApp(bool normally) {
    if (!app_) return;
    if (normally) AsGame([&] { app_->Quit(); });
    app_.reset();
    paused_ = false;
}

void ScenarioRunner::RunFrame() {
    AsGame([&] { app_->Frame(frameTime_); });
    if (options_.display) options_.display->Present();
    if (overrideError_) throw *overrideError_;
    if (app_->runtime().quitRequested) EndApp(true);
}

double ScenarioRunner::Step(double limit) {
    if (app_->AdCovers()) {
        // Under a full-screen ad no frame runs; its time passes on the real-time clock.
        double seconds = std::min(limit, static_cast<double>(frameTime_));
        AsGame([&] { app_->PassTimeUnderAd(seconds); });
        if (options_.display) options_.display->Present();  // the ad on the screen, its seconds going down
        return seconds;
    }
    double before = app_->runtime().clock.unscaledTime;
    RunFrame();
    // The long frame after an ad spans time counted under the ad already: it counts as one frame.
    return app_ ? std::min(app_->runtime().clock.unscaledTime - before, static_cast<double>(frameTime_)) : frameTime_;
}

void ScenarioRunner::Wait(double seconds) {
    if (!app_) return;
    if (paused_) {
        // In the background the game runs no frames; only real time goes on.
        app_->runtime().AdvanceRealtime(seconds);
        return;
    }
    // Measured on the unscaled clock (and real time under an ad), so that a game at time scale 0
    // does not stop the script.
    double waited = 0;
    while (app_ && waited + kTimeSlack < seconds)
        waited += Step(seconds - waited);
}

void ScenarioRunner::Run(const Commands::WaitUntil& c) {
    double waited = 0;
    while (true) {
        Outcome outcome = Evaluate(c.check);
        if (outcome.holds) {
            ++passed_;
            return;
        }
        if (waited + kTimeSlack >= c.timeout || !app_ || paused_) {
            if (app_ && paused_) app_->runtime().AdvanceRealtime(c.timeout - waited);
            Report({false, outcome.found + ", after " + FormatNumber(c.timeout) + " s"});
            throw EndOfScript{};
        }
        waited += Step(c.timeout - waited);
    }
}

// ---------------------------------------------------------------- saved, remote and editor values

std::unique_ptr<PrefsStore> ScenarioRunner::OpenStoreForScript() { return OpenPrefs(data_); }

void ScenarioRunner::Run(const Commands::Prefs& c) {
    if (app_)
        app_->prefs().Set(c.key, PrefValue(static_cast<int32_t>(c.value)));
    else
        OpenStoreForScript()->Set(c.key, PrefValue(static_cast<int32_t>(c.value)));
}

void ScenarioRunner::Run(const Commands::PrefsText& c) {
    if (app_)
        app_->prefs().Set(c.key, PrefValue(c.text));
    else
        OpenStoreForScript()->Set(c.key, PrefValue(c.text));
}

void ScenarioRunner::Run(const Commands::Remote& c) { remoteConfig_.Set(c.key, c.value); }

void ScenarioRunner::Run(const Commands::Editor& c) { overrides_.push_back({c, current_->line}); }

void ScenarioRunner::ValidateEditorValue(const Commands::Editor& c) const {
    auto fail = [&](const std::string& why) { ScriptFault("editor " + c.className + "." + c.field + ": " + why); };
    // A component class, or a configuration asset's (an asset is no component but has editor values).
    bool asset = !ComponentCatalogue::Contains(c.className) && AssetCatalogue::Contains(c.className);
    if (!asset && !ComponentCatalogue::Contains(c.className)) fail("the game has no class " + c.className);
    // The class's fields as a fresh instance lists them; the value is tried on that instance too.
    std::unique_ptr<Component> prototype = asset ? nullptr : ComponentCatalogue::MakePrototype(c.className);
    std::unique_ptr<ScriptableObject> assetPrototype = asset ? AssetCatalogue::MakePrototype(c.className) : nullptr;
    if (!prototype && !assetPrototype) return;  // made with arguments only: checked on the first real one instead
    FindInspector find(c.field, true, false);
    if (prototype)
        prototype->Inspect(find);
    else
        assetPrototype->Inspect(find);
    if (!find.field) fail("no such field");
    if (!find.field->writable) fail("the field cannot be set");
    if (!SetFromText(*find.field, c.value)) fail("cannot set it to " + Quote(c.value));
}

void ScenarioRunner::ApplyEditorOverrides(Runtime& runtime) {
    // Configuration assets made since the last pass get theirs once, as a component does before it wakes.
    ScriptableObject::ForEachLive([&](ScriptableObject* asset) {
        if (asset->editorValuesSet) return;
        asset->editorValuesSet = true;
        for (const EditorOverride& o : overrides_) {
            if (asset->ClassName() != o.value.className || overrideError_) continue;
            FindInspector find(o.value.field, true, false);
            asset->Inspect(find);
            if (!find.field || !SetFromText(*find.field, o.value.value))
                overrideError_ = ScriptError(o.line, "editor " + o.value.className + "." + o.value.field +
                                                         ": cannot set it to " + Quote(o.value.value));
        }
    });
    if (overrides_.empty() || overrideError_) return;
    runtime.ForEachObject([&](GameObject* object) {
        for (const auto& component : object->components()) {
            // What has woken keeps the values it woke with (the layer's objects across scene loads,
            // the scene's objects when a template is copied later).
            if (component->hasAwoken()) continue;
            for (const EditorOverride& o : overrides_) {
                if (component->ClassName() != o.value.className || overrideError_) continue;
                FindInspector find(o.value.field, true, false);
                component->Inspect(find);
                if (!find.field || !SetFromText(*find.field, o.value.value))
                    overrideError_ = ScriptError(o.line, "editor " + o.value.className + "." + o.value.field +
                                                             ": cannot set it to " + Quote(o.value.value));
            }
        }
    });
}

// ---------------------------------------------------------------- the running app, as a debugger

Runtime& ScenarioRunner::Running() {
    if (!app_) ScriptFault("the app is not running");
    return app_->runtime();
}

void ScenarioRunner::Run(const Commands::Set& c) {
    Resolved r = Resolve(Running(), c.path);
    if (!r.ok()) FailAction(r.error);
    if (!r.prop) FailAction("not a field");
    if (!r.prop->writable) FailAction("the field cannot be set");
    if (!SetFromText(*r.prop, c.value)) FailAction("cannot set it to " + Quote(c.value));
}

void ScenarioRunner::Run(const Commands::Call& c) {
    Runtime& runtime = Running();
    FindInspector find(c.operation, false, true);
    // An operation of a class's static side first ("Android.PressDialogButton"), then of an object.
    if (c.path.find_first_of(".[") == std::string::npos)
        if (const Services::InspectFn* statics = StaticFieldsOf(c.path)) (*statics)(find);
    if (!find.operation && !find.textOperation) {
        Resolved r = Resolve(runtime, c.path);
        if (!r.ok()) FailAction(r.error);
        std::vector<Component*> owners;
        if (auto* component = dynamic_cast<Component*>(r.object)) {
            owners.push_back(component);
        } else if (GameObject* go = r.gameObject()) {
            for (const auto& component : go->components())
                owners.push_back(component.get());
        } else {
            FailAction(c.path + " is not an object");
        }
        for (Component* owner : owners)
            if (!find.operation && !find.textOperation) owner->Inspect(find);
    }
    if (!find.operation && !find.textOperation) FailAction("no operation " + c.operation + " on " + c.path);
    // An operation takes nothing or a whole number, or else a text; the argument must fit it.
    const std::string* text = c.argument ? std::get_if<std::string>(&*c.argument) : nullptr;
    // A simulator refusing the operation (nothing there to act on) fails the step; anything else
    // it throws is the game crashing.
    std::optional<std::string> refused;
    auto attempt = [&refused](auto&& operation) {
        try {
            operation();
        } catch (const Sim::OperationRefused& e) {
            refused = e.what();
        }
    };
    if (find.textOperation) {
        if (!text) FailAction(c.operation + " takes a quoted text");
        AsGame([&] {
            attempt([&] { find.textOperation(*text); });
            if (app_) app_->FollowCover();  // an ad the operation put up covers the game from now on
        });
        if (refused) FailAction(*refused);
        return;
    }
    if (text) FailAction(c.operation + " takes no text");
    std::optional<int> argument;
    if (c.argument) {
        double number = std::get<double>(*c.argument);
        if (number != std::floor(number) || std::fabs(number) > 2147483647.0)
            FailAction(c.operation + " takes a whole number");
        argument = static_cast<int>(number);
    }
    AsGame([&] {
        attempt([&] { find.operation(argument); });
        if (app_) app_->FollowCover();
    });
    if (refused) FailAction(*refused);
}

// ---------------------------------------------------------------- player actions
//
// Every action goes through the event system and the input kit at real screen positions, one frame
// at a time, as a finger would. A target that a finger could not reach (hidden, covered, switched
// off, off the screen) fails the line and ends the script. Where the board's cells, the bin and
// the steering area are is told by the scene set that owns the loaded scene.

Runtime& ScenarioRunner::Foreground() {
    Runtime& runtime = Running();
    if (paused_) ScriptFault("the app is in the background (resume it first)");
    // The finger lands on the ad, not on the game.
    if (app_->AdCovers()) FailAction("a full-screen ad covers the game");
    return runtime;
}

void ScenarioRunner::FailAction(const std::string& why) {
    Report({false, why});
    throw EndOfScript{};
}

Runtime& ScenarioRunner::FingerFree() {
    Runtime& runtime = Foreground();
    if (runtime.pointer.isDown) ScriptFault("a finger is held down (release it first)");
    return runtime;
}

Runtime& ScenarioRunner::FingerDown(const char* why) {
    Runtime& runtime = Foreground();
    if (!runtime.pointer.isDown) ScriptFault(why);
    return runtime;
}

const DriverTargets& ScenarioRunner::Targets() {
    int scene = app_->runtime().ActiveScene().buildIndex;
    const DriverTargets* targets = host_.DriverTargetsOf(scene);
    if (!targets) FailAction("scene " + std::to_string(scene) + " has no board");
    return *targets;
}

Vector2 ScenarioRunner::Aim(const DriverTarget& target, const char* what) {
    if (!target.object) FailAction(std::string(what) + ": " + target.missing);
    TapProbe probe = EventSystem::Of(app_->runtime()).ProbeTap(*target.object);
    if (!probe.reachable()) FailAction(std::string(what) + ": " + probe.Describe());
    return probe.screenPoint;
}

bool ScenarioRunner::Stroke(Vector2 from, Vector2 to, int steps) {
    // Down, then the way over in even steps, then up, a frame each; a tap has no steps. The app may
    // end (quit) in any of those frames.
    app_->runtime().pointer.Press(from);
    RunFrame();
    if (!app_) return false;
    Travel(to, steps);
    if (!app_) return false;
    app_->runtime().pointer.Release();
    RunFrame();
    return app_ != nullptr;
}

void ScenarioRunner::Travel(Vector2 to, int steps) {
    Vector2 from = app_->runtime().pointer.position;
    for (int i = 1; i <= steps && app_; ++i) {
        app_->runtime().pointer.MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        RunFrame();
    }
}

// Eight steps take the finger well past the drag threshold between neighbouring cells.
constexpr int kDragSteps = 8;

void ScenarioRunner::Run(const Commands::Tap& c) {
    Runtime& runtime = FingerFree();
    TapProbe probe = EventSystem::Of(runtime).ProbeButton(c.operation, c.argument);
    if (!probe.reachable()) FailAction(probe.Describe());
    Ref<GameObject> button = probe.button ? probe.button->gameObject() : probe.target.Get();
    if (!Stroke(probe.screenPoint, probe.screenPoint, 0)) return;
    const PointerGesture& gesture = EventSystem::Of(app_->runtime()).lastGesture();
    if (!button || gesture.clicked.Get() != button.Get())
        FailAction("the tap reached " + (gesture.pressHit ? gesture.pressHit->name : std::string("nothing")));
}

void ScenarioRunner::Run(const Commands::TapCell& c) {
    Runtime& runtime = FingerFree();
    Vector2 at = Aim(Targets().Cell(runtime, c.x, c.y), "the cell");
    Stroke(at, at, 0);
}

void ScenarioRunner::Run(const Commands::DragCell& c) {
    Runtime& runtime = FingerFree();
    const DriverTargets& targets = Targets();
    Vector2 from = Aim(targets.Cell(runtime, c.x, c.y), "the start");
    Vector2 to = c.toCell ? Aim(targets.Cell(runtime, c.toCell->first, c.toCell->second), "the target")
                          : Aim(targets.Bin(runtime), "the bin");
    Stroke(from, to, kDragSteps);
}

void ScenarioRunner::Run(const Commands::PressCell& c) {
    Runtime& runtime = FingerFree();
    Vector2 at = Aim(Targets().Cell(runtime, c.x, c.y), "the cell");
    runtime.pointer.Press(at);
    RunFrame();
}

void ScenarioRunner::Run(const Commands::MoveToCell& c) {
    Runtime& runtime = FingerDown("move-to-cell needs a finger down (press-cell first)");
    Travel(Aim(Targets().Cell(runtime, c.x, c.y), "the target"), kDragSteps);
}

void ScenarioRunner::Run(const Commands::MoveToBin&) {
    Runtime& runtime = FingerDown("move-to-bin needs a finger down (press-cell first)");
    Travel(Aim(Targets().Bin(runtime), "the bin"), kDragSteps);
}

void ScenarioRunner::Run(const Commands::Hold&) {
    Runtime& runtime = Foreground();
    if (runtime.pointer.isDown) ScriptFault("the finger is already down");
    // A scene whose set names no steering area takes the press at the middle of the screen.
    const DriverTargets* targets = host_.DriverTargetsOf(runtime.ActiveScene().buildIndex);
    runtime.pointer.Press(targets ? targets->SteeringPoint(runtime)
                                  : Vector2{runtime.screenWidth / 2.f, runtime.screenHeight / 2.f});
}

void ScenarioRunner::Run(const Commands::Release&) {
    Runtime& runtime = Foreground();
    if (!runtime.pointer.isDown) ScriptFault("no finger is down (hold or press-cell first)");
    // The frame in which the finger comes up: a drag drops and ends in it.
    runtime.pointer.Release();
    RunFrame();
}

void ScenarioRunner::Run(const Commands::Steer& c) {
    Runtime& runtime = FingerDown("steering needs a held finger (hold first)");
    PointerState& finger = runtime.pointer;
    finger.MoveTo(finger.position + Vector2{static_cast<float>(c.axis) * InputKitSystem::kPixelsPerAxisUnit, 0.f});
    RunFrame();
}

void ScenarioRunner::Run(const Commands::Screenshot& c) {
    if (!options_.display) {
        out_ << options_.file << ":" << current_->line << ": note: no picture of " << c.file
             << " (this run draws nothing)\n";
        return;
    }
    std::string error;
    if (!options_.display->Screenshot(c.file, error)) ScriptFault("screenshot: " + error);
}

// ---------------------------------------------------------------- the simulated outside world

void ScenarioRunner::Run(const Commands::Sim& c) { c.apply(simSettings_); }

// ---------------------------------------------------------------- checks

void ScenarioRunner::Run(const Commands::Expect& c) { Report(Evaluate(c.check)); }

void ScenarioRunner::Report(const Outcome& outcome) {
    if (outcome.holds) {
        ++passed_;
        return;
    }
    ++failed_;
    out_ << "FAIL " << options_.file << ":" << current_->line << ": " << current_->source << " (" << outcome.found
         << ")\n";
}

ScenarioRunner::Outcome ScenarioRunner::Evaluate(const Check& check) {
    return std::visit([this](const auto& c) { return Evaluate(c); }, check);
}

ScenarioRunner::Outcome ScenarioRunner::Evaluate(const Checks::Prefs& c) {
    std::unique_ptr<PrefsStore> own;
    PrefsStore* store = app_ ? &app_->prefs() : (own = OpenStoreForScript()).get();
    auto value = store->Get(c.key);
    if (!value) return {false, "missing"};
    const auto* i = std::get_if<int32_t>(&*value);
    if (!i) return {false, "holds the text " + Describe(*value)};
    return {Compare(*i, c.op, c.number), "found " + std::to_string(*i)};
}

ScenarioRunner::Outcome ScenarioRunner::Evaluate(const Checks::PrefsText& c) {
    std::unique_ptr<PrefsStore> own;
    PrefsStore* store = app_ ? &app_->prefs() : (own = OpenStoreForScript()).get();
    auto value = store->Get(c.key);
    if (!value) return {false, "missing"};
    const auto* s = std::get_if<std::string>(&*value);
    if (!s) return {false, "holds the integer " + Describe(*value)};
    return {*s == c.text, "found " + Quote(*s)};
}

ScenarioRunner::Outcome ScenarioRunner::Evaluate(const Checks::Log& c) {
    for (const auto& line : log_.Lines())
        if (line.text.find(c.text) != std::string::npos)
            return {c.present, c.present ? "" : "found " + Quote(line.text)};
    return {!c.present, c.present ? "no such line" : ""};
}

ScenarioRunner::Outcome ScenarioRunner::Evaluate(const Checks::Event& c) {
    Outbox reader(data_.root);
    int matches = 0;
    std::string closest;
    for (const auto& event : reader.Read(c.service)) {
        if (!event.contains("name") || Outbox::FieldText(event["name"]) != c.name) continue;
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

ScenarioRunner::Outcome ScenarioRunner::Evaluate(const Checks::Scene& c) {
    if (!app_) return {false, "the app is not running"};
    int scene = app_->runtime().ActiveScene().buildIndex;
    return {scene == c.index, "scene " + std::to_string(scene)};
}

ScenarioRunner::Outcome ScenarioRunner::Evaluate(const Checks::Active& c) {
    if (!app_) return {false, "the app is not running"};
    Resolved r = Resolve(app_->runtime(), c.path);
    if (r.emptyReference) return {!c.active, "no object: " + r.error};
    if (!r.ok()) return {false, r.error};
    GameObject* go = r.gameObject();
    if (!go) return {false, "not an object"};
    bool active = go->activeInHierarchy();
    return {active == c.active, active ? "active" : "inactive"};
}

ScenarioRunner::Outcome ScenarioRunner::Evaluate(const Checks::Text& c) {
    if (!app_) return {false, "the app is not running"};
    Resolved r = Resolve(app_->runtime(), c.path);
    if (!r.ok()) return {false, r.error};
    auto text = TextOf(r);
    if (!text) return {false, "no text component"};
    return {*text == c.text, "found " + Quote(*text)};
}

ScenarioRunner::Outcome ScenarioRunner::Evaluate(const Checks::Value& c) {
    if (!app_) return {false, "the app is not running"};
    Resolved r = Resolve(app_->runtime(), c.path);
    if (!r.ok()) return {false, r.error};
    auto number = NumberOf(r);
    if (!number) return {false, "not a number"};
    return {Compare(*number, c.op, c.number), "found " + FormatNumber(*number)};
}

}  // namespace Engine::Host
