#include "autoplay/AdInvariants.h"

#include <fmt/format.h>

#include <algorithm>

#include "adapters/AdMobAds.h"
#include "mediation/AdsManager.h"
#include "mediation/SDKManager.h"
#include "platform/sdk/Outbox.h"
#include "platform/sim/AdViewerSim.h"
#include "platform/sim/DirectAdsSim.h"
#include "platform/sim/MediationAdsSim.h"

namespace Autoplay {

using QuorvelMediation::AdCallBack;

namespace {

// A text field of an outbox event; "" when it is missing or holds something else.
std::string TextField(const nlohmann::ordered_json& event, const char* key) {
    auto it = event.find(key);
    return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

AdInvariants::AdInvariants(Sources sources) : sources_(sources), paidBefore_(PaidInOutbox()) {}

AdInvariants::Paid AdInvariants::PaidInOutbox() {
    if (!sources_.outbox) return outboxPaid_;
    // Each reward paid into the game reports itself to product analytics, naming the network. Only
    // the events since the last read are read: the outbox grows all through a long run.
    for (const auto& event : sources_.outbox->ReadNew("product", outboxCursor_)) {
        if (TextField(event, "name") != "ad" || TextField(event, "action") != "reward_received") continue;
        std::string sdk = TextField(event, "sdk");
        if (sdk == "admob") ++outboxPaid_.direct;
        if (sdk == "max") ++outboxPaid_.mediation;
    }
    return outboxPaid_;
}

void AdInvariants::ReadRewards() {
    if (sources_.direct) direct_.earned = sources_.direct->Heard("rewardedRewards");
    if (sources_.mediation) mediation_.earned = sources_.mediation->Heard("rewardedRewards");
    Paid paid = PaidInOutbox();
    direct_.paid = paid.direct - paidBefore_.direct;
    mediation_.paid = paid.mediation - paidBefore_.mediation;
}

void AdInvariants::Report(const std::string& key, const std::string& what) {
    if (std::find(open_.begin(), open_.end(), key) != open_.end()) return;
    open_.push_back(key);
    violations_.push_back(fmt::format("at {:.2f} s: {}", now_, what));
}

void AdInvariants::Clear(const std::string& key) { std::erase(open_, key); }

void AdInvariants::Check(double realtime, bool foreground) {
    now_ = realtime;
    // Reading the outbox back costs a file read, so not every frame: a reward is paid some frames
    // after it was earned, and a reward paid twice shows within the quarter second, long before
    // another ad could have earned the next.
    int earned = (sources_.direct ? sources_.direct->Heard("rewardedRewards") : 0) +
                 (sources_.mediation ? sources_.mediation->Heard("rewardedRewards") : 0);
    if (earned != lastEarned_ || lastRead_ < 0 || realtime - lastRead_ >= kRewardReadSeconds) {
        ReadRewards();
        lastEarned_ = earned;
        lastRead_ = realtime;
    }
    auto paidAtMostEarned = [&](const char* network, const Rewards& r) {
        std::string key = std::string("overpaid ") + network;
        if (r.paid > r.earned)
            Report(key, fmt::format("{} rewards paid on the {} network, {} earned", r.paid, network, r.earned));
        else
            Clear(key);
    };
    paidAtMostEarned("direct", direct_);
    paidAtMostEarned("mediation", mediation_);

    if (sources_.viewer) {
        // Every show asked of a network passes the viewer first, which keeps those asked over an ad.
        if (int over = sources_.viewer->showsAskedOverAnAd(); over > askedOverAnAd_) {
            std::vector<std::string> asked = sources_.viewer->AskedOverAnAd();
            for (int i = askedOverAnAd_; i < over; ++i)
                violations_.push_back(fmt::format("at {:.2f} s: a full-screen show was asked for while another "
                                                  "full-screen ad was up ({})",
                                                  now_, asked[static_cast<std::size_t>(i)]));
            askedOverAnAd_ = over;
        }
        int up = sources_.viewer->fullScreenUp();
        if (up > 1)
            Report("two up", fmt::format("{} full-screen ads are up at once", up));
        else
            Clear("two up");
    }

    // A show raises the layer's flag before any ad is up, and one that fails lowers it a second
    // after the failure: each show asked of an SDK, put up or refused, starts the wait again.
    int showActivity = ShowActivity();
    bool covered = sources_.viewer && sources_.viewer->Covers();
    if (covered || !foreground || showActivity != lastShowActivity_) {
        lastShowActivity_ = showActivity;
        clearSince_ = -1;
        return;
    }
    if (clearSince_ < 0) clearSince_ = realtime;
    if (realtime - clearSince_ + 1e-9 < kSettleSeconds) return;

    QuorvelMediation::SDKManager* manager = QuorvelMediation::SDKManager::Instance.Get();
    QuorvelMediation::AdsManager* gate = manager ? manager->adsManager.Get() : nullptr;
    auto* admob = gate ? dynamic_cast<QuorvelMediation::AdMobAds*>(gate->AdmobManager.Get()) : nullptr;

    auto hold = [&](const std::string& key, bool holds, const std::string& what) {
        if (holds)
            Clear(key);
        else
            Report(key, what);
    };
    double clear = realtime - clearSince_;
    hold("IsAdShowing", !QuorvelMediation::SDKManager::IsAdShowing,
         fmt::format("SDKManager.IsAdShowing is true {:.1f} s after the last ad left the screen", clear));
    if (admob)
        hold("isShowingAd", !admob->isShowingAd,
             fmt::format("AdMobAds.isShowingAd is true {:.1f} s after the last ad left the screen", clear));
    if (!gate) return;

    // A shown ad has used up its load: the status may say Loaded again only after a new fill.
    auto notLoadedOnceShown = [&](const char* status, AdCallBack value, bool shownSinceFill) {
        hold(std::string("status ") + status, value != AdCallBack::Loaded || !shownSinceFill,
             fmt::format("AdsManager.{} is Loaded for an ad that was shown", status));
    };
    if (sources_.direct) {
        notLoadedOnceShown("AdmobIntersitialCallBack", gate->AdmobIntersitialCallBack,
                           sources_.direct->ShownSinceLastFill("interstitial"));
        notLoadedOnceShown("AdmobRewardedCallBack", gate->AdmobRewardedCallBack,
                           sources_.direct->ShownSinceLastFill("rewarded"));
    }
    if (sources_.mediation) {
        notLoadedOnceShown("MaxIntersitialCallBack", gate->MaxIntersitialCallBack,
                           sources_.mediation->ShownSinceLastFill("interstitial"));
        notLoadedOnceShown("MaxRewardedCallBack", gate->MaxRewardedCallBack,
                           sources_.mediation->ShownSinceLastFill("rewarded"));
    }
}

int AdInvariants::ShowActivity() const {
    int n = 0;
    if (sources_.direct)
        for (const char* format : {"interstitial", "rewarded", "appopen"})
            n += sources_.direct->Heard(std::string(format) + "ShowRequests");
    if (sources_.mediation)
        for (const char* format : {"interstitial", "rewarded", "rewardedinterstitial"})
            n += sources_.mediation->Heard(std::string(format) + "ShowRequests");
    return n;
}

void AdInvariants::CheckSettled() {
    ReadRewards();
    auto allPaid = [&](const char* network, const Rewards& r) {
        if (r.paid != r.earned)
            violations_.push_back(
                fmt::format("at the end: {} rewards earned on the {} network, {} paid", r.earned, network, r.paid));
    };
    allPaid("direct", direct_);
    allPaid("mediation", mediation_);
}

}  // namespace Autoplay
