#include "autoplay/Bot.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <ostream>

#include "autoplay/AdInvariants.h"
#include "mediation/SDKManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Services.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/host/HeadlessApp.h"
#include "platform/host/PathResolver.h"
#include "platform/sim/FaultProfile.h"
#include "platform/sim/LoadFaultProfile.h"
#include "platform/sim/RemoteConfigServer.h"
#include "platform/sim/SimSettings.h"

namespace Autoplay {

using Engine::Host::HeadlessApp;

namespace {

constexpr float kFrameTime = 1.f / 60.f;
constexpr int kStartupScene = 0;
constexpr int kGameplayScene = 1;
constexpr int kBoardWidth = 5, kBoardHeight = 3;
constexpr int kLowestCell = -2, kHighestCell = 40;
constexpr int kDragSteps = 8;
constexpr std::size_t kLogLines = 50;
// How long start-up may hold before the player gives up on it (game time).
constexpr long long kStartupHoldFrames = 60 * 90;
// A frame whose object count changes by this many has loaded a scene.
constexpr long long kSceneLoadObjects = 200;

// The plug-in starts the installed fault profile has left unanswered so far.
int SilentStarts() {
    std::shared_ptr<Sim::FaultDraws> faults = Sim::InstalledFaults();
    return faults ? faults->SilentStartsMet() : 0;
}

std::string CellKey(int x, int y) { return fmt::format("BulletGridCell :({}, {})", x, y); }

// The panels' buttons, with how often the bot picks each when several are up. Claims and refusals
// both come up, so that every path out of every panel is walked.
struct PanelButton {
    const char* operation;
    int weight;
};
constexpr PanelButton kPanelButtons[] = {
    {"NoThanksLevelCompletePanelBtn", 6},
    {"OnClickMultiplyLevelRewardBtn", 4},
    {"NoThanksContinuePanelBtn", 5},
    {"OnClickContinueLevelButton", 4},
    {"OnClickGunUpgradeClaimBtn", 4},
    {"NoThanksUpgradeGunPanelBtn", 4},
    {"OnClickBulletUnlockClaimBtn", 4},
    {"NoThanksUnlockBulletPanelBtn", 4},
    {"OnClickGetFreeCoinsButton", 3},
    {"CloseFreeCoinPanel", 3},
    {"OpenRateUsLinkBtn", 2},
    {"CloseRateUsBtn", 4},
    {"OnClickSoundOffBtn", 1},
    {"OnClickSoundOnBtn", 2},
    {"OnClickHapticsOffBtn", 1},
    {"OnClickHapticsOnBtn", 2},
    {"CloseSettingsBtn", 4},
};

}  // namespace

// The last lines of the log, for the report of a failure.
class Bot::Ring : public Engine::LogSink {
public:
    void Write(Engine::LogLevel level, std::string_view line) override {
        if (lines_.size() == kLogLines) lines_.pop_front();
        lines_.push_back(std::string(Engine::LogLevelName(level)) + ": " + std::string(line));
    }
    const std::deque<std::string>& lines() const { return lines_; }

private:
    std::deque<std::string> lines_;
};

// What lives outside the app for the whole run: the simulated world and the remote server.
struct Bot::World {
    Engine::RemoteConfigServer remoteConfig;
    Sim::SimSettings sim;
};

Bot::Bot(const Engine::Host::HostRegistration& host, Options options, std::ostream& out)
    : host_(host),
      options_(std::move(options)),
      out_(out),
      world_(std::make_unique<World>()),
      log_(std::make_unique<Ring>()),
      rng_(options_.seed ^ 0xA5A5'5A5A'C3C3'3C3Cull) {
    if (options_.dataDir) {
        dataRoot_ = *options_.dataDir;
    } else {
        std::string pattern = (std::filesystem::temp_directory_path() / "tesslin-autoplay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a data folder in " + pattern);
        dataRoot_ = pattern;
        ownsDataDir_ = true;
    }
    std::filesystem::create_directories(dataRoot_);
}

Bot::~Bot() {
    app_.reset();
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataRoot_, ec);
    }
}

// ---------------------------------------------------------------- reading the game

std::optional<double> Bot::Number(const std::string& path) const {
    Engine::Host::Resolved r = Engine::Host::Resolve(app_->runtime(), path);
    if (!r.ok()) return std::nullopt;
    return Engine::Host::NumberOf(r);
}

int Bot::Prefs(const std::string& key, int fallback) const { return app_->prefs().GetInt(key, fallback); }

bool Bot::Active(const std::string& path) const {
    Engine::Host::Resolved r = Engine::Host::Resolve(app_->runtime(), path);
    Engine::GameObject* go = r.ok() ? r.gameObject() : nullptr;
    return go && go->activeInHierarchy();
}

// ---------------------------------------------------------------- frames and checks

void Bot::Fail(const std::string& what) { throw Failure{what}; }

// The bot's own moves go into the log's last lines beside the game's.
void Bot::Note(const std::string& what) { log_->Write(Engine::LogLevel::Info, "bot: " + what); }

void Bot::Frame() {
    uint64_t allocationsBefore = options_.allocations ? options_.allocations() : 0;
    std::size_t objectsBefore = app_->runtime().ObjectCount();
    if (app_->AdCovers())
        app_->PassTimeUnderAd(kFrameTime);
    else
        app_->Frame(kFrameTime);
    ++summary_.frames;
    ++levelFrame_;
    if (afterFrame) afterFrame(*app_, summary_.frames);
    // Once the first level is over, no frame allocates more than the budget; a scene load (the
    // objects of a whole scene made and taken down) is left out.
    uint64_t allocations = options_.allocations ? options_.allocations() - allocationsBefore : 0;
    long long objectChange =
        static_cast<long long>(app_->runtime().ObjectCount()) - static_cast<long long>(objectsBefore);
    if (options_.allocations && summary_.levels >= 1 && std::llabs(objectChange) < kSceneLoadObjects) {
        if (allocations > options_.allocationBudget)
            Fail(fmt::format("a frame made {} allocations, above the budget of {}", allocations,
                             options_.allocationBudget));
        bool run = Number("PlayerMovement.moveForward").value_or(0) == 1 ||
                   Number("PlayerMovement.moveSideways").value_or(0) == 1;
        (run ? summary_.runAllocations : summary_.boardAllocations)
            .push_back(static_cast<uint32_t>(std::min<uint64_t>(allocations, UINT32_MAX)));
    }
    Check();
    // The first frame after a load with the board up, before any run: the scene as its layout builds it.
    Engine::Runtime& runtime = app_->runtime();
    if (objects_.BoardDue(runtime) && runtime.ActiveScene().buildIndex == kGameplayScene &&
        Number("MissionsManager.GetSpawnPrice")) {
        int cells = static_cast<int>(Number("BulletsGrid.gridSize.x").value_or(0) *
                                     Number("BulletsGrid.gridSize.y").value_or(0));
        bool running = Number("PlayerMovement.moveForward").value_or(0) == 1;
        if (auto breach = objects_.BoardUp(runtime, level_, "Board/BulletsHolder", running ? -1 : cells))
            Fail(*breach);
    }
}

void Bot::WaitFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        Frame();
}

void Bot::Check() {
    ++summary_.checks;
    Engine::PrefsStore& prefs = app_->prefs();
    // Every saved cell holds a bullet level, an empty cell, a gift or an offer.
    for (int y = 0; y < kBoardHeight; ++y)
        for (int x = 0; x < kBoardWidth; ++x) {
            std::string key = CellKey(x, y);
            if (!prefs.HasKey(key)) continue;
            int value = prefs.GetInt(key, 0);
            if (value < kLowestCell || value > kHighestCell)
                Fail(fmt::format("the saved cell ({}, {}) holds {}, outside {} … {}", x, y, value, kLowestCell,
                                 kHighestCell));
        }
    // The coins: never below nothing, only ever spent on a purchase the finger made, at the price
    // the spawn button showed, and only ever paid by one of the game's payments, of the amount it
    // showed the frame before. Two payments may fall in one frame, and a payment may fall in the
    // frame of a purchase (a collect reward due a quarter second after a merge, met by a tap on the
    // spawn button): the change is then the payment less the price.
    int gold = prefs.GetInt("Gold", gold_);
    if (gold < 0) Fail(fmt::format("the coins are {}", gold));
    if (gold != gold_ && !tutorial_) {
        std::vector<int> payments = payments_;
        if (saleRefund_) payments.push_back(*saleRefund_);
        // Every sum of at most two of the payments, with whether it takes in the sale's refund.
        struct Paid {
            int amount;
            bool refund;
        };
        std::vector<Paid> paid{{0, false}};
        auto isRefund = [&](std::size_t i) { return saleRefund_ && i + 1 == payments.size(); };
        for (std::size_t i = 0; i < payments.size(); ++i) {
            paid.push_back({payments[i], isRefund(i)});
            for (std::size_t j = i + 1; j < payments.size(); ++j)
                paid.push_back({payments[i] + payments[j], isRefund(i) || isRefund(j)});
        }
        bool purchasePending = purchasePrice_ && !spent_;
        int change = gold - gold_;
        std::optional<std::pair<Paid, bool>> explanation;  // the payments, and whether the price went
        for (const Paid& p : paid) {
            if (p.amount == change && p.amount != 0) explanation = {p, false};
            if (purchasePending && p.amount - *purchasePrice_ == change) explanation = {p, true};
            if (explanation) break;
        }
        if (!explanation) {
            std::string shown;
            for (int p : payments)
                shown += (shown.empty() ? "" : ", ") + std::to_string(p);
            if (change < 0)
                Fail(purchasePending ? fmt::format("a purchase at {} took {} coins (payments shown: {})",
                                                   *purchasePrice_, -change, shown.empty() ? "none" : shown)
                                     : fmt::format("{} coins went with no purchase", -change));
            Fail(fmt::format("{} coins came with no payment of that amount (payments shown: {})", change, shown));
        }
        if (explanation->second) spent_ = true;
        if (explanation->first.refund) saleRefund_.reset();
    }
    gold_ = gold;
    // What the game would pay now: the collect mission's reward, the two multiplied rewards, the
    // level's cash.
    tutorial_ = prefs.GetInt("TutorialDone", 0) != 1;
    payments_.clear();
    for (const char* path : {"MissionsManager.GetCollectRewradValue", "GameManager.levelRewardMultiplier.GetRewardValue",
                             "GameManager.freeCoinsMultiplier.GetRewardValue", "GlobalValues.CashPickedByPlayer"})
        if (auto value = Number(path); value && *value > 0) payments_.push_back(static_cast<int>(*value));
    // Levels are won one at a time.
    int level = prefs.GetInt("LevelNumber", savedLevel_);
    if (savedLevel_ > 0 && level != savedLevel_ && level != savedLevel_ + 1)
        Fail(fmt::format("the saved level went from {} to {} in one frame", savedLevel_, level));
    savedLevel_ = level;
}

// ---------------------------------------------------------------- the finger

void Bot::TapAt(float x, float y) {
    Note(fmt::format("finger down and up at ({:.0f}, {:.0f}), frame {}", x, y, summary_.frames));
    Engine::Runtime& runtime = app_->runtime();
    runtime.pointer.Press({x, y});
    Frame();
    // An ad that came up under the finger (one asked for a moment before): the finger stays where it
    // is until the ad has gone, then comes up, and the tap ends as it would have.
    if (app_->AdCovers()) UnderAd();
    app_->runtime().pointer.Release();
    Frame();
}

bool Bot::TapButton(const char* operation, std::optional<int> argument) {
    Engine::TapProbe probe = Engine::EventSystem::Of(app_->runtime()).ProbeButton(operation, argument);
    if (!probe.reachable()) return false;
    Note(fmt::format("tap {} at frame {}", operation, summary_.frames));
    TapAt(probe.screenPoint.x, probe.screenPoint.y);
    return true;
}

void Bot::Drag(float fromX, float fromY, float toX, float toY) {
    Note(fmt::format("drags from ({:.0f}, {:.0f}) to ({:.0f}, {:.0f}), frame {}", fromX, fromY, toX, toY,
                     summary_.frames));
    Engine::PointerState& finger = app_->runtime().pointer;
    finger.Press({fromX, fromY});
    Frame();
    for (int i = 1; i <= kDragSteps; ++i) {
        if (app_->AdCovers()) UnderAd();  // the finger waits on the ad, as in a tap
        float t = static_cast<float>(i) / kDragSteps;
        app_->runtime().pointer.MoveTo({fromX + (toX - fromX) * t, fromY + (toY - fromY) * t});
        Frame();
    }
    app_->runtime().pointer.Release();
    Frame();
}

// ---------------------------------------------------------------- playing

void Bot::UnderAd() {
    // The player watches most ads to the end and closes some early, after a few seconds.
    bool closes = rng_.Range(0, 4) == 0;
    int closeAfter = rng_.Range(30, 240);
    for (int frames = 0; app_->AdCovers(); ++frames) {
        if (frames == 0) Note(fmt::format("an ad is up at frame {}", summary_.frames));
        if (closes && frames >= closeAfter) {
            Note(fmt::format("closes the ad at frame {}", summary_.frames));
            app_->adViewer().Close();
            app_->FollowCover();
        }
        Frame();
        if (frames > 60 * 120) Fail("a full-screen ad stayed up for two minutes");
    }
}

bool Bot::PanelUp() const {
    for (const char* panel : {"continuePanel", "levelCompletePanel", "freeCoinPanel", "gunUpgradePanel",
                              "bulletUnlockPanel", "settingsPanel", "rateUsPanel"})
        if (Active(std::string("GameManager.") + panel)) return true;
    return false;
}

void Bot::Steer() {
    const Engine::Host::DriverTargets* targets = host_.DriverTargetsOf(app_->runtime().ActiveScene().buildIndex);
    if (!targets) return;
    // The steering controls come up with the steered run: a finger put down before they are there
    // is not theirs.
    WaitFrames(rng_.Range(4, 20));
    if (app_->AdCovers() || PanelUp()) return;
    Engine::Vector2 at = targets->SteeringPoint(app_->runtime());
    app_->runtime().pointer.Press(at);
    Frame();
    // Steer from side to side until the run stops (a panel comes up, an ad, another scene).
    float x = at.x;
    int hold = 0, still = 0;
    float speed = 0;
    while (!app_->AdCovers() && Number("PlayerMovement.moveSideways").value_or(0) == 1 && !PanelUp() &&
           app_->runtime().ActiveScene().buildIndex == kGameplayScene) {
        if (hold-- <= 0) {
            hold = rng_.Range(5, 40);
            speed = rng_.Range(-12.f, 12.f);
        }
        x = std::clamp(x + speed, 0.f, static_cast<float>(app_->runtime().screenWidth - 1));
        app_->runtime().pointer.MoveTo({x, at.y});
        Frame();
        if (levelFrame_ > options_.maxFramesPerLevel) return;
        // The carrier stands although the finger is down: lift it and put it down again.
        still = Number("PlayerMovement.moveForward").value_or(0) == 1 ? 0 : still + 1;
        if (still > 30) break;
    }
    if (!app_->AdCovers()) {
        app_->runtime().pointer.Release();
        Frame();
    }
}

void Bot::MergePhase() {
    const Engine::Host::DriverTargets* targets = host_.DriverTargetsOf(kGameplayScene);
    Engine::Runtime& runtime = app_->runtime();
    auto cellPoint = [&](int x, int y) -> std::optional<Engine::Vector2> {
        Engine::Host::DriverTarget t = targets->Cell(runtime, x, y);
        if (!t.object) return std::nullopt;
        Engine::TapProbe probe = Engine::EventSystem::Of(runtime).ProbeTap(*t.object);
        if (!probe.reachable()) return std::nullopt;
        return probe.screenPoint;
    };
    // The board as the game shows it.
    std::map<int, std::vector<std::pair<int, int>>> byLevel;
    std::vector<std::pair<int, int>> boxes, empty;
    for (int y = 0; y < kBoardHeight; ++y)
        for (int x = 0; x < kBoardWidth; ++x) {
            auto value = Number(fmt::format("BulletsGrid.gridCells[{},{}].CellValue", x, y));
            if (!value) continue;
            int v = static_cast<int>(*value);
            if (v > 0) byLevel[v].push_back({x, y});
            if (v < 0) boxes.push_back({x, y});
            if (v == 0) empty.push_back({x, y});
        }
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> merges;
    for (auto& [level, cells] : byLevel)
        for (std::size_t i = 0; i + 1 < cells.size(); ++i)
            merges.push_back({cells[i], cells[i + 1]});
    // Right after a reload the board may not be up yet: nothing to do until it is.
    std::optional<double> shownPrice = Number("MissionsManager.GetSpawnPrice");
    if (!shownPrice || (byLevel.empty() && boxes.empty() && empty.empty())) return Frame();
    int price = static_cast<int>(*shownPrice);
    bool canBuy = !empty.empty() && Prefs("Gold", 0) >= price;
    // Every press of the spawn button may buy: the ledger expects the price it shows.
    auto buy = [&] {
        purchasePrice_ = price;
        spent_ = false;
        TapButton("SpawnBulletBtn");
        purchasePrice_.reset();
    };

    // Weighted choices: merges first, then purchases, gifts and offers, selling when full, shooting.
    struct Choice {
        int weight;
        std::function<void()> act;
    };
    std::vector<Choice> choices;
    if (!merges.empty())
        choices.push_back({8, [&] {
                               auto [a, b] = merges[static_cast<std::size_t>(
                                   rng_.Range(0, static_cast<int>(merges.size())))];
                               auto from = cellPoint(a.first, a.second), to = cellPoint(b.first, b.second);
                               if (from && to) Drag(from->x, from->y, to->x, to->y);
                           }});
    if (canBuy)
        choices.push_back({6, buy});
    if (!canBuy && empty.empty() && rng_.Range(0, 3) == 0)
        choices.push_back({2, buy});  // too poor or full: the video offer
    if (!boxes.empty())
        choices.push_back({4, [&] {
                               auto [x, y] = boxes[static_cast<std::size_t>(
                                   rng_.Range(0, static_cast<int>(boxes.size())))];
                               if (auto at = cellPoint(x, y)) TapAt(at->x, at->y);
                           }});
    if (empty.empty() && merges.empty() && !byLevel.empty())
        choices.push_back({3, [&] {
                               // Sells the lowest bullet to make room.
                               auto [x, y] = byLevel.begin()->second.front();
                               Engine::Host::DriverTarget bin = targets->Bin(runtime);
                               auto from = cellPoint(x, y);
                               if (!from || !bin.object) return;
                               Engine::TapProbe probe = Engine::EventSystem::Of(runtime).ProbeTap(*bin.object);
                               Engine::Vector2 to = probe.screenPoint;
                               // The bin pays half the base price per level of the bullet.
                               int level = byLevel.begin()->first;
                               saleRefund_ = level * (static_cast<int>(
                                                          Number("MissionsManager.spawnBasePrice").value_or(0)) /
                                                      2);
                               Drag(from->x, from->y, to.x, to.y);
                               saleRefund_.reset();
                           }});
    choices.push_back({1, [&] { TapButton("OpenSettingsBtn"); }});
    choices.push_back({1, [&] { TapButton("OpenFreeCoinPanel"); }});
    // Shooting ends the merge phase: more likely the less there is left to do.
    choices.push_back({merges.empty() && !canBuy ? 10 : 2, [&] { TapButton("ShootBulletsBtn"); }});

    int total = 0;
    for (const Choice& c : choices)
        total += c.weight;
    int pick = rng_.Range(0, total);
    for (const Choice& c : choices) {
        if (pick < c.weight) {
            c.act();
            break;
        }
        pick -= c.weight;
    }
}

void Bot::Act() {
    if (app_->AdCovers()) return UnderAd();
    Engine::Runtime& runtime = app_->runtime();
    // A dialog of the phone (the rate-us link's store, a system question): either of its buttons.
    Sim::SimulatedAndroid& android = app_->android();
    if (android.DialogOpen() && android.dialog) {
        std::vector<std::string> texts;
        if (android.dialog->positive) texts.push_back(android.dialog->positive->text);
        if (android.dialog->negative) texts.push_back(android.dialog->negative->text);
        if (!texts.empty()) {
            android.PressDialogButton(texts[static_cast<std::size_t>(rng_.Range(0, static_cast<int>(texts.size())))]);
            Frame();
            return;
        }
    }
    if (runtime.ActiveScene().buildIndex != kGameplayScene) return Frame();
    // A panel's buttons, when any is up.
    std::vector<const PanelButton*> up;
    int total = 0;
    for (const PanelButton& b : kPanelButtons)
        if (Engine::EventSystem::Of(runtime).ProbeButton(b.operation).reachable()) {
            up.push_back(&b);
            total += b.weight;
        }
    if (!up.empty()) {
        // A player reads a panel for a moment before answering it.
        WaitFrames(rng_.Range(2, 30));
        if (app_->AdCovers()) return;
        int pick = rng_.Range(0, total);
        for (const PanelButton* b : up) {
            if (pick < b->weight) {
                TapButton(b->operation);
                return;
            }
            pick -= b->weight;
        }
        return;
    }
    if (Number("PlayerMovement.moveSideways").value_or(0) == 1) {
        if (!PanelUp()) Steer();
        return Frame();
    }
    bool running = Number("PlayerMovement.moveForward").value_or(0) == 1;
    if (!running) {
        MergePhase();
        WaitFrames(rng_.Range(1, 12));
        return;
    }
    Frame();  // the automatic part of the run, a panel on its way, a reload
}

void Bot::Launch() {
    Engine::Services services;
    services.log = log_.get();
    services.remoteConfig = &world_->remoteConfig;
    services.simSettings = &world_->sim;
    HeadlessApp::Options options;
    options.data.root = dataRoot_;
    options.seed = options_.seed;
    options.services = services;
    app_ = std::make_unique<HeadlessApp>(host_.scenes(), std::move(options));
    launchFrame_ = summary_.frames;
    silentStartsBefore_ = SilentStarts();
    app_->Launch(kStartupScene, kFrameTime);
    gold_ = app_->prefs().GetInt("Gold", 0);
    payments_.clear();
    objects_.Relaunched();
}

bool Bot::SilentStartThisLaunch() const { return SilentStarts() > silentStartsBefore_; }

int Bot::Run() {
    if (options_.faults) {
        std::string error = Sim::LoadFaultProfile(options_.faults->string(), options_.seed);
        if (!error.empty()) {
            out_ << options_.faults->string() << ": error: " << error << "\n";
            return 2;
        }
    }
    struct Cleared {
        bool installed;
        ~Cleared() {
            if (installed) Sim::ClearFaultProfile();
        }
    } cleared{options_.faults.has_value()};
    auto started = std::chrono::steady_clock::now();
    Engine::ScopedServices scope([&] {
        Engine::Services s;
        s.log = log_.get();
        return s;
    }());
    std::optional<AdInvariants> ads;
    try {
        try {
            Launch();
            ads.emplace(AdInvariants::Sources{&app_->adViewer(), &app_->directAds(), &app_->mediationAds(),
                                              &app_->outbox()});
            level_ = Prefs("LevelNumber", 1);
            auto previous = afterFrame;
            // The ad layer's invariants after every frame too.
            std::size_t adBreaches = 0;
            afterFrame = [&, previous](HeadlessApp& app, long long frame) {
                if (previous) previous(app, frame);
                ads->Check(app.runtime().clock.realtime, true);  // the bot never sends the app away
            };
            while (summary_.levels < options_.levels) {
                Act();
                if (ads->violations().size() > adBreaches) Fail(ads->violations()[adBreaches]);
                adBreaches = ads->violations().size();
                // Start-up waits for every plug-in with no time-out of its own: a start that never
                // answers holds it for good, and the player closes the app and opens it again. Held
                // with every start answered, it is the game that is stuck.
                if (app_->runtime().ActiveScene().buildIndex == kStartupScene &&
                    summary_.frames - launchFrame_ > kStartupHoldFrames) {
                    if (!SilentStartThisLaunch())
                        Fail(fmt::format("start-up has held for {} s with no plug-in start left unanswered by the fault profile",
                                         kStartupHoldFrames / 60));
                    Note("start-up held by a plug-in start that never answered: the app is closed and opened again");
                    ++summary_.restarts;
                    app_.reset();
                    Launch();
                    ads.emplace(AdInvariants::Sources{&app_->adViewer(), &app_->directAds(), &app_->mediationAds(),
                                                      &app_->outbox()});
                    adBreaches = 0;
                    continue;
                }
                int level = Prefs("LevelNumber", level_);
                if (level != level_) {
                    ++summary_.levels;
                    int objects = static_cast<int>(app_->runtime().ObjectCount());
                    if (auto breach = objects_.LevelDone(app_->runtime(), level_)) Fail(*breach);
                    for (int l = 1; l <= kHighestCell; ++l)
                        if (auto queued = Number(fmt::format("BulletsPool.pools[{}].length", l));
                            queued && *queued > options_.poolQueueLimit)
                            Fail(fmt::format("the pool of level {} holds {} bullets", l, *queued));
                    if (options_.progress)
                        out_ << fmt::format(
                            "level {} done: frame {}, {} frames, coins {}, {} objects ({} kept through two levels, "
                            "{} of the scene's own at its board's first frame)\n",
                            level_, summary_.frames, levelFrame_, Prefs("Gold", 0), objects, objects_.keptSettled(),
                            objects_.sceneOwn());
                    level_ = level;
                    levelFrame_ = 0;
                }
                if (levelFrame_ > options_.maxFramesPerLevel)
                    Fail(fmt::format("level {} has not ended after {} frames", level_, levelFrame_));
            }
            afterFrame = previous;
        } catch (const Failure&) {
            throw;
        } catch (const std::exception& e) {
            Fail(std::string("the game threw: ") + e.what());
        }
    } catch (const Failure& f) {
        summary_.failures.push_back(f.what);
        out_ << fmt::format("FAIL seed {} level {} frame {}: {}\n", options_.seed, level_, summary_.frames, f.what);
        out_ << "last log lines:\n";
        for (const std::string& line : log_->lines())
            out_ << "  " << line << "\n";
    }
    summary_.seconds = summary_.frames * static_cast<double>(kFrameTime);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out_ << fmt::format(
        "autoplay seed {}: {} levels, {} frames, {:.1f} s simulated in {:.1f} s, {:.2f} levels/s, {} checks, {} "
        "failures, {} restarts after a held start-up\n",
        options_.seed, summary_.levels, summary_.frames, summary_.seconds, wall,
        wall > 0 ? summary_.levels / wall : 0.0, summary_.checks, summary_.failures.size(), summary_.restarts);
    if (options_.allocations) {
        auto figures = [](std::vector<uint32_t> counts) -> std::string {
            if (counts.empty()) return "no frames";
            auto middle = counts.begin() + static_cast<std::ptrdiff_t>(counts.size() / 2);
            std::nth_element(counts.begin(), middle, counts.end());
            return fmt::format("median {}, peak {} over {} frames", *middle,
                               *std::max_element(counts.begin(), counts.end()), counts.size());
        };
        out_ << fmt::format("allocations per warm frame: merge board {}; run {}\n",
                            figures(summary_.boardAllocations), figures(summary_.runAllocations));
    }
    return summary_.failures.empty() ? 0 : 1;
}

void Register(Engine::Host::HostRegistration& host) {
    host.SetAutoplay([](const Engine::Host::HostRegistration& registration, const Engine::Host::AutoplayRequest& request,
                        std::ostream& out) {
        Bot::Options options;
        options.levels = request.levels;
        options.seed = request.seed;
        options.dataDir = request.dataDir;
        options.faults = request.faults;
        options.allocations = request.allocations;
        Bot bot(registration, options, out);
        return bot.Run();
    });
}

}  // namespace Autoplay
