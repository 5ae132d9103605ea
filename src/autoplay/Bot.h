#pragma once
// The autoplay bot: plays the game headless, level after level, as a player would — it reads the
// game by the inspection names the scenario driver uses and acts only with a finger on the screen
// (taps on buttons, drags between the board's cells and onto the bin, a held finger steering) and
// on the simulated phone's ads and dialogs. Every choice it makes comes from its seed, so a run is
// reproduced exactly by running the same seed again.
//
// After every frame (and every step of time under an ad) it checks what must hold however it
// plays; the first breach ends the run with the seed, the level, the frame and the last log lines.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/ObjectBound.h"
#include "platform/engine/Random.h"
#include "platform/host/Registration.h"

namespace Engine::Host {
class HeadlessApp;
}

namespace Autoplay {

class Bot {
public:
    struct Options {
        int levels = 1;
        uint64_t seed = 1;
        std::optional<std::filesystem::path> dataDir;  // none: a fresh folder, removed afterwards
        // A fault profile: the simulated services fail at random as it says, drawn from the seed.
        std::optional<std::filesystem::path> faults;
        // A level that has not ended after this many frames is the bot (or the game) stuck.
        int maxFramesPerLevel = 60 * 60 * 15;
        // Bullets one pool queue may hold.
        int poolQueueLimit = 2000;
        // The heap allocations the process has made so far, where the build counts them (the
        // executable does, outside the sanitizer builds); none: no budget is held.
        std::function<uint64_t()> allocations;
        // Allocations one frame may make once the first level is over: most frames make a few
        // dozen, a run's busiest a few hundred, and the rare frame that takes the board's objects
        // down and makes them again about 4,800 (docs/autoplay.md says how this was measured).
        uint64_t allocationBudget = 6000;
        bool progress = true;  // one line per level
    };
    struct Summary {
        int levels = 0;
        long long frames = 0;
        double seconds = 0;  // simulated
        long long checks = 0;
        std::vector<std::string> failures;
        // Launches given up on: start-up held by a plug-in's start that never answered (the start-up
        // sequence waits for every plug-in, with no time-out), closed and opened again as a player
        // would.
        int restarts = 0;
        // The allocations of every counted frame once the first level is over (scene loads left
        // out), on the merge board and in the run: what the budget above is set from.
        std::vector<uint32_t> boardAllocations, runAllocations;
    };

    Bot(const Engine::Host::HostRegistration& host, Options options, std::ostream& out);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // Plays the levels; prints the progress lines, the failure (if any) and the closing summary.
    // 0 when every level was played with every invariant holding, 1 otherwise.
    int Run();
    const Summary& summary() const { return summary_; }

    // Runs after every frame, before the checks: a test plants a breach in the running app here.
    std::function<void(Engine::Host::HeadlessApp&, long long frame)> afterFrame;

private:
    struct Failure {
        std::string what;
    };
    class Ring;

    void Launch();
    bool SilentStartThisLaunch() const;
    void Act();
    bool TapButton(const char* operation, std::optional<int> argument = std::nullopt);
    void TapAt(float x, float y);
    void Drag(float fromX, float fromY, float toX, float toY);
    void Frame();
    void WaitFrames(int frames);
    void UnderAd();
    void Steer();
    bool PanelUp() const;
    void MergePhase();
    void Check();
    void Fail(const std::string& what);
    void Note(const std::string& what);

    std::optional<double> Number(const std::string& path) const;
    int Prefs(const std::string& key, int fallback) const;
    bool Active(const std::string& path) const;

    const Engine::Host::HostRegistration& host_;
    Options options_;
    std::ostream& out_;
    std::filesystem::path dataRoot_;
    bool ownsDataDir_ = false;
    struct World;
    std::unique_ptr<World> world_;
    std::unique_ptr<Engine::Host::HeadlessApp> app_;
    std::unique_ptr<Ring> log_;
    Engine::Rng rng_;
    Summary summary_;
    int level_ = 0;             // the level being played
    int savedLevel_ = 0;        // the saved level number after the last frame
    long long levelFrame_ = 0;  // frames into the level being played
    // The coin ledger: the saved coins as last seen, and a purchase the bot's finger is making.
    int gold_ = 0;
    std::optional<int> purchasePrice_;
    bool spent_ = false;  // the purchase has been charged
    std::optional<int> saleRefund_;  // what a bullet the finger is taking to the bin pays
    std::vector<int> payments_;     // what the game showed it would pay, as of the last frame
    bool tutorial_ = true;          // the tutorial sets the coins itself
    ObjectBound objects_;  // the gameplay scene's objects from level to level
    long long launchFrame_ = 0;  // the frame count when the app was last launched
    // Silent plug-in starts the fault profile had drawn when the app was last launched.
    int silentStartsBefore_ = 0;
};

// Registers the bot as the game's way of playing itself (`tesslin --autoplay`).
void Register(Engine::Host::HostRegistration& host);

}  // namespace Autoplay
