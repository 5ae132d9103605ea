#pragma once
// What must hold of the ad layer however its ad networks behave, checked from outside while the app
// runs: by the phone's screen and the two simulated SDKs on one side, the layer's flags, statuses
// and reward reports on the other.
//
//   - every reward an SDK granted (a rewarded ad watched to the end) is paid into the game exactly
//     once: never more often than earned at any moment, and all of them once the run has settled;
//   - once no full-screen ad has been on the screen for a while (the layer clears its flags a
//     second after an ad goes, or a little later for one taken away in the background), the layer
//     does not believe an ad is up (SDKManager::IsAdShowing, the direct network's app-open flag);
//   - by then, too, no full-screen format's status says Loaded when its last ad to go up on the
//     screen came after its last fill: a shown ad has used up its load.
//   - at most one full-screen ad is up at a time, and the layer never asks either network for a
//     full-screen show while one is up (whatever the network then does with it: the viewer refuses
//     a second, but the layer's own guard is what must keep it from being asked). Shows refused for
//     other reasons (nothing loaded, the viewer making it fail) are no breach of this.
//
// Call Check after every frame (and every step of time under an ad); it records each breach once
// per episode, with the time and what was found, so a long run lists each fault where it began.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class Outbox;
}
namespace Sim {
class AdViewerSim;
class DirectAdsSim;
class MediationAdsSim;
}  // namespace Sim

namespace Autoplay {

class AdInvariants {
public:
    struct Sources {
        const Sim::AdViewerSim* viewer = nullptr;
        const Sim::DirectAdsSim* direct = nullptr;
        const Sim::MediationAdsSim* mediation = nullptr;
        const Engine::Outbox* outbox = nullptr;  // where product analytics reports paid rewards
    };
    // Real time the app must have run in the foreground with no ad on the screen before its flags
    // and statuses are held to the above: the layer's one second, the background grace of two, and
    // a frame or two of delivery.
    static constexpr double kSettleSeconds = 4.0;

    explicit AdInvariants(Sources sources);

    // `realtime`: the app's real-time clock; `foreground`: whether the app has been sent to the
    // background (then nothing settles).
    void Check(double realtime, bool foreground);
    // At the end of a run that has settled: every reward earned has been paid.
    void CheckSettled();

    const std::vector<std::string>& violations() const { return violations_; }
    bool ok() const { return violations_.empty(); }

    // What the two networks granted and what the layer paid, as last seen.
    struct Rewards {
        int earned = 0;
        int paid = 0;
    };
    Rewards directRewards() const { return direct_; }
    Rewards mediationRewards() const { return mediation_; }

private:
    void ReadRewards();
    struct Paid {
        int direct = 0, mediation = 0;
    };
    Paid PaidInOutbox();  // every reward the product outbox holds, this launch's and before
    int ShowActivity() const;   // shows put up or refused so far, on both networks
    void Report(const std::string& key, const std::string& what);
    void Clear(const std::string& key);

    Sources sources_;
    Rewards direct_, mediation_;
    // The product outbox is followed as it grows: where the last read ended, and what it had paid.
    std::uint64_t outboxCursor_ = 0;
    Paid outboxPaid_;
    // Rewards earlier launches on the same data folder paid: the outbox holds them too, but the
    // networks' counts of rewards earned start again at each launch.
    Paid paidBefore_;
    static constexpr double kRewardReadSeconds = 0.25;
    double now_ = 0;
    double lastRead_ = -1;
    int lastEarned_ = 0;
    int lastShowActivity_ = 0;
    int askedOverAnAd_ = 0;  // shows asked for over an ad, as far as reported
    double clearSince_ = -1;  // since when no ad has been up with the app in front; -1: not clear now
    std::vector<std::string> violations_;
    std::vector<std::string> open_;  // breaches being reported now, by key (each reported once)
};

}  // namespace Autoplay
