/*
 * Plays an ad network's SDK inside the simulator: the settings and fault draws decide how a start
 * or load ends, the viewer decides how a show ends, and the app hears of it through callbacks and
 * events. A load fixes its outcome when asked and answers after a wait, with an ad object or with
 * an event on a banner view. A show goes to the viewer, whose end callback comes back as reward
 * and close events. Core carries the shared state (start state, tallies, random numbers, last
 * revenue) under one mutex; DirectAdsSim owns it, while ads, views and scheduled work refer to it
 * weakly and do nothing once it is gone.
 */
#include "platform/sim/DirectAdsSim.h"

#include <fmt/format.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <type_traits>

#include "platform/engine/DeviceClock.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/MainThread.h"
#include "platform/sim/FaultProfile.h"
#include "platform/sim/AdTallies.h"
#include "platform/sim/AdViewerSim.h"
#include "platform/sim/OperationRefused.h"
#include "platform/sim/SdkThreads.h"
#include "platform/sim/SimSettings.h"

namespace Sim {

namespace {

constexpr const char* kNetwork = "direct";
// These names are also the first half of the event tallies: "banner" and "Loaded" make
// "bannerLoaded". Inspect hands the list to InspectTallies.
constexpr const char* kFormats[] = {"banner", "mrec", "interstitial", "rewarded", "appopen"};

// What a watched rewarded ad pays, as the network's ad unit is set up.
const Sdk::Reward kReward{1.0, "coins"};

Sdk::LoadAdError LoadError(Sdk::LoadErrorCode code, const char* message) {
    Sdk::LoadAdError error;
    error.code = static_cast<int>(code);
    error.message = message;
    return error;
}

}  // namespace

// Must be owned by a shared_ptr: Deliver and Later take weak_from_this(), which is empty
// otherwise, and work guarded by an empty reference is skipped.
struct DirectAdsSim::Core : std::enable_shared_from_this<Core> {
    // Equal seeds give equal response ids, as long as the calls come in the same order.
    Core(AdViewerSim& v, uint64_t seed) : viewer(v), rng(seed ^ 0xD1EC7AD5ull) {}

    AdViewerSim& viewer;
    // Atomic because Deliver, Later and the getter read it without taking the mutex.
    std::atomic<bool> mainThread{false};
    // Guards the members declared below it. Count, Paid, StateNow and NextResponse lock it
    // themselves, so they must not be called while it is held.
    mutable std::mutex mutex;
    std::mt19937_64 rng;
    State state = State::NotStarted;
    std::vector<std::string> testDevices;
    // A load is counted when it is asked for, whatever its end; a show only once the viewer has
    // put the ad up.
    Tally loads, shows;
    // What the SDK raised, by format and event ("interstitialClosed", "rewardedRewards"), counted
    // as it is raised.
    Tally events;
    double lastRevenue = 0;  // what the last impression paid (US dollars)
    // Formats whose last ad to go up on the screen came after their last fill.
    std::set<std::string, std::less<>> shownSinceFill;
    // The full-screen ads the scenario driver loaded through `call DirectAds.Load…`, by format.
    std::map<std::string, std::shared_ptr<Sdk::FullScreenAd>, std::less<>> driverAds;

    // Raises on the SDK's thread, or in the main thread's queue when the app asked for that.
    void Deliver(std::function<void()> work) {
        // Tested when the work comes up and not when it is queued, so work whose SDK has been
        // destroyed by then is skipped.
        std::weak_ptr<Core> life = weak_from_this();
        auto guarded = [life, work = std::move(work)] {
            if (life.lock()) work();
        };
        // The worker fault is drawn only when the app asked for the main thread; with worker
        // delivery chosen there is nothing to change and the fault's draw sequence stays where it
        // is.
        if (mainThread && !DrawWorkerDelivery())
            Engine::MainThread::Post(std::move(guarded));
        else
            OffMainThread(std::move(guarded));
    }
    // The same, counting the event under `tally` when it is raised.
    void Deliver(std::string tally, std::function<void()> work) {
        Core* self = this;  // alive while the delivered work runs (Deliver holds it)
        Deliver([self, tally = std::move(tally), work = std::move(work)] {
            // Counted before the handlers run, so a handler that reads the tallies finds its own
            // event in them.
            self->Count(self->events, tally);
            work();
        });
    }
    // The delivery is chosen by the flag as it stands at this call: switching it later does not
    // move answers already scheduled. Unlike Deliver this draws no worker fault, so starts and
    // loads answer where the app asked even when that fault is on.
    void Later(double seconds, std::function<void()> work) {
        std::weak_ptr<Core> life = weak_from_this();
        After(
            seconds,
            [life, work = std::move(work)] {
                if (life.lock()) work();
            },
            mainThread ? Delivery::MainThread : Delivery::Worker);
    }
    // Turns micros back into dollars: 12500 micros are kept as 0.0125.
    void Paid(const Sdk::AdValue& value) {
        std::lock_guard lock(mutex);
        lastRevenue = static_cast<double>(value.valueMicros) / 1e6;
    }
    // `counts` must be a tally of this same Core, since it is this Core's mutex that is locked.
    void Count(Tally& counts, const std::string& name) {
        std::lock_guard lock(mutex);
        counts.Add(name);
    }
    State StateNow() const {
        std::lock_guard lock(mutex);
        return state;
    }
    // The id is the next random number as 16 hexadecimal digits padded with zeros, so 255 would
    // read 00000000000000ff. The lock is needed because drawing a number changes the generator.
    Sdk::ResponseInfo NextResponse() {
        std::lock_guard lock(mutex);
        return {fmt::format("{:016x}", rng()), kAdapterClassName};
    }
    // Dollars become micros by rounding to the nearest: 0.0123 dollars give 12300, even where the
    // product comes out a hair below it, which cutting off would turn into 12299. The setting is
    // read at each call, so a change applies from the next impression.
    Sdk::AdValue PaidValue(const std::string& format) const {
        double dollars = Settings().RevenueOf(kNetwork, format);
        return {static_cast<int64_t>(std::llround(dollars * 1e6)), "USD", Sdk::AdValuePrecision::Precise};
    }
};

// ---------------------------------------------------------------- full-screen ads

namespace {

// What the full-screen formats have in common, laid over the interface of each. An ad goes up once
// at most; a refusal because another ad is up leaves it usable. The callbacks made here capture
// the ad by shared pointer, so its events still arrive when the app has let go of it.
template <typename Base>
class FullScreenSim : public Base, public std::enable_shared_from_this<FullScreenSim<Base>> {
public:
    using Core = DirectAdsSim::Core;
    // The ad is built when the load answers, so its age counts from the fill and not from the
    // request.
    FullScreenSim(std::weak_ptr<Core> core, std::string format, std::string adUnitId, Sdk::ResponseInfo info)
        : core_(std::move(core)),
          format_(std::move(format)),
          adUnitId_(std::move(adUnitId)),
          info_(std::move(info)),
          loadedAt_(Engine::DeviceClock::UtcNow()) {}

    // Looks at the ad alone and not at the viewer: true here does not rule out a refusal because
    // another ad is on the screen.
    bool CanShowAd() const override { return !shown_ && !destroyed_ && !Expired(); }
    // Only marks the ad. One already on the screen is not taken down by this, and its later events
    // are still raised.
    void Destroy() override { destroyed_ = true; }
    Sdk::ResponseInfo GetResponseInfo() const override { return info_; }

protected:
    // Only app-open ads age; for the other formats the test is compiled out and the answer is
    // false. The small tolerance lets an ad at exactly its limit count as expired when the
    // difference of two clock readings falls just short of it.
    bool Expired() const {
        if constexpr (std::is_same_v<Base, Sdk::AppOpenAd>)
            return Engine::DeviceClock::UtcNow() - loadedAt_ >= Sdk::AppOpenAd::kExpirySeconds - 1e-6;
        return false;
    }

    // Refusals reach the app through the failure event and not through a return value or
    // exception. The checks run in order, so an ad both destroyed and shown reports that it was
    // destroyed. With the SDK gone the call ends without an event.
    void ShowAd(std::function<void(const Sdk::Reward&)> userEarnedReward) {
        std::shared_ptr<Core> core = core_.lock();
        if (!core) return;
        core->Count(core->events, format_ + "ShowRequests");  // counted as asked, put up or not
        // Told before the checks below, so the viewer also hears of shows that are then refused.
        core->viewer.Asked(kNetwork, format_);
        auto self = this->shared_from_this();
        // Captures by reference because it is called only inside this method; the work it queues
        // holds its own copies of the ad and the error.
        auto fail = [&](int code, const char* message) {
            Sdk::AdError error{code, message};
            core->Deliver(self->format_ + "ShowFailed",
                          [self, error] { self->OnAdFullScreenContentFailed.Raise(error); });
        };
        if (destroyed_) return fail(DirectAdsSim::kShowInternalError, "The ad has been destroyed.");
        if (shown_) return fail(DirectAdsSim::kShowAdReused, "The ad has already been shown.");
        if (Expired()) return fail(DirectAdsSim::kShowNotReady, "The ad has expired.");
        bool rewarded = std::is_same_v<Base, Sdk::RewardedAd>;
        // Weak, so that the end callback given to the viewer does not prolong the SDK's life.
        std::weak_ptr<Core> weakCore = core_;
        // Rewards and closing go out in one delivery, rewards first, so the app knows what was
        // earned when it hears of the close. An ad left early gives 0 rewards and still closes. A
        // watched one with the duplicate fault calls the reward callback twice and tallies one
        // "rewardedRewards" and one "rewardedRewardsRepeated". The fault is drawn only where a
        // reward is due.
        auto onEnd = [weakCore, self, userEarnedReward](bool watched) {
            if (auto c = weakCore.lock()) {
                Core* raw = c.get();  // alive while the delivered work runs
                // A faulty SDK build raises the reward of one watch twice: one reward earned, two events.
                int rewards = watched && userEarnedReward ? (DrawDuplicateReward() ? 2 : 1) : 0;
                c->Deliver(self->format_ + "Closed", [raw, self, userEarnedReward, rewards] {
                    for (int i = 0; i < rewards; ++i) {
                        raw->Count(raw->events, self->format_ + (i == 0 ? "Rewards" : "RewardsRepeated"));
                        userEarnedReward(kReward);
                    }
                    self->OnAdFullScreenContentClosed.Raise();
                });
            }
        };
        switch (core->viewer.Show(kNetwork, format_, adUnitId_, rewarded, onEnd)) {
            // shown_ stays false here, so the same ad can be tried again when the screen is free.
            case AdViewerSim::ShowResult::Busy:
                return fail(DirectAdsSim::kShowAnotherAdUp, "Another full-screen ad is already showing.");
            case AdViewerSim::ShowResult::Failed:
                // A failed show uses the ad up: asking again reports kShowAdReused.
                shown_ = true;
                return fail(DirectAdsSim::kShowInternalError, "The ad failed to show.");
            case AdViewerSim::ShowResult::Shown:
                break;
        }
        shown_ = true;
        core->Count(core->shows, format_);
        {
            // Reached only when the ad went up, so refused and failed shows leave the answer of
            // ShownSinceLastFill as it was.
            std::lock_guard lock(core->mutex);
            core->shownSinceFill.insert(format_);
        }
        Sdk::AdValue value = core->PaidValue(format_);
        Core* raw = core.get();  // alive while the delivered work runs
        // Opening, impression and payment are raised in this order in a single delivery, and only
        // the payment is tallied. The revenue is stored first, so the opening handler can already
        // read it.
        core->Deliver(format_ + "Paid", [raw, self, value] {
            raw->Paid(value);
            self->OnAdFullScreenContentOpened.Raise();
            self->OnAdImpressionRecorded.Raise();
            self->OnAdPaid.Raise(value);
        });
    }

private:
    // Weak because Core::driverAds can own the ad; a strong reference back would keep both alive
    // for good.
    std::weak_ptr<Core> core_;
    std::string format_, adUnitId_;
    Sdk::ResponseInfo info_;
    double loadedAt_;
    std::atomic<bool> shown_{false}, destroyed_{false};
};

class InterstitialSim : public FullScreenSim<Sdk::InterstitialAd> {
public:
    using FullScreenSim::FullScreenSim;
    // Without a reward callback the end of the ad counts no reward, even when it was watched
    // through.
    void Show() override { ShowAd(nullptr); }
};

class RewardedSim : public FullScreenSim<Sdk::RewardedAd> {
public:
    using FullScreenSim::FullScreenSim;
    // An empty callback is accepted: the ad shows and closes as usual, and no reward is counted.
    void Show(std::function<void(const Sdk::Reward&)> userEarnedReward) override {
        ShowAd(std::move(userEarnedReward));
    }
};

class AppOpenSim : public FullScreenSim<Sdk::AppOpenAd> {
public:
    using FullScreenSim::FullScreenSim;
    void Show() override { ShowAd(nullptr); }
};

// ---------------------------------------------------------------- banner views

class BannerViewSim : public Sdk::BannerView, public std::enable_shared_from_this<BannerViewSim> {
public:
    using Core = DirectAdsSim::Core;
    // Only a fixed 300 by 250 size counts as "mrec"; an adaptive size with the same measures is a
    // "banner". The format chosen here selects the settings, fault modes and tallies of the view's
    // loads.
    BannerViewSim(std::shared_ptr<Core> core, const std::string& adUnitId, Sdk::AdSize size, Sdk::AdPosition position)
        : core_(core), format_(size.width == 300 && size.height == 250 && !size.adaptive ? "mrec" : "banner") {
        AdViewerSim::View view;
        view.network = kNetwork;
        view.format = format_;
        view.adUnitId = adUnitId;
        view.anchor = Sdk::NameOf(position);
        view.width = size.width;
        // An adaptive size with no height gets 50; an adaptive height of 90 stays 90, and a fixed
        // size keeps the height it was given.
        view.height = size.adaptive && size.height == 0 ? 50 : size.height;
        view.visible = true;  // a view is on the screen from its creation until hidden
        id_ = core->viewer.AddView(view);
    }
    ~BannerViewSim() override { Release(); }

    // Each call takes a new generation number. Answers and refresh timers of earlier calls carry
    // an older one and are dropped, so loading twice leaves one chain of refreshes and not two.
    void LoadAd(const Sdk::AdRequest&) override {
        auto core = core_.lock();
        if (!core || destroyed_) return;
        Request(*core, ++generation_);
    }
    void Show() override {
        Change([](AdViewerSim::View& v) { v.visible = true; });
        // An ad that loaded while the view was hidden earns its impression when it is first seen.
        auto core = core_.lock();
        // The exchange comes last in the test, so the impression is claimed only for a live,
        // loaded view. It reads and sets the flag in one step: a second Show of the same ad pays
        // nothing.
        if (!core || destroyed_ || !loaded_ || impressionCounted_.exchange(true)) return;
        std::weak_ptr<BannerViewSim> weakSelf = weak_from_this();
        Sdk::AdValue value = core->PaidValue(format_);
        core->Deliver(format_ + "Paid", [weakSelf, value] {
            if (auto self = weakSelf.lock()) self->OnAdPaid.Raise(value);
        });
    }
    // Loads and refreshes go on while the view is hidden; the ad they bring waits for Show to earn
    // its impression.
    void Hide() override {
        Change([](AdViewerSim::View& v) { v.visible = false; });
    }
    void Destroy() override { Release(); }
    // Anchor and point exclude each other: each overload clears what the other one sets.
    void SetPosition(Sdk::AdPosition position) override {
        Change([position](AdViewerSim::View& v) {
            v.anchor = Sdk::NameOf(position);
            v.point.reset();
        });
    }
    void SetPosition(int x, int y) override {
        Change([x, y](AdViewerSim::View& v) {
            v.anchor.clear();
            v.point = std::pair<float, float>(static_cast<float>(x), static_cast<float>(y));
        });
    }
    std::optional<Sdk::ResponseInfo> GetResponseInfo() const override {
        std::lock_guard lock(mutex_);
        return info_;
    }

private:
    void Change(const std::function<void(AdViewerSim::View&)>& change) {
        if (auto core = core_.lock(); core && !destroyed_) core->viewer.UpdateView(id_, change);
    }
    // Both Destroy and the destructor come here; the exchange lets only the first call remove the
    // view.
    void Release() {
        if (destroyed_.exchange(true)) return;
        if (auto core = core_.lock()) core->viewer.RemoveView(id_);
    }
    // Asked again whenever a delayed answer or refresh comes up, as the view may have been
    // destroyed or loaded anew in the meantime.
    bool Current(uint64_t generation) const { return !destroyed_ && generation == generation_; }

    // One load or refresh of the view's ad, as the settings are now; a refresh follows each answer.
    void Request(Core& core, uint64_t generation) {
        core.Count(core.loads, format_);
        const SimSettings& settings = Settings();
        LoadSetting load = settings.LoadOf(kNetwork, format_);
        // Replaces only the outcome; the waiting time still comes from the setting, with any fault
        // delay added to it.
        load.outcome = DrawLoad(settings, kNetwork, format_);
        load.after += DrawDelay();
        std::optional<Sdk::LoadAdError> error;
        // The order decides which cause wins. A failed start answers without a network draw, and a
        // missing network gives an error even where the load was to stay silent. A silent load
        // returns before anything is scheduled, so its refreshes stop too, until the next LoadAd.
        if (core.StateNow() == DirectAdsSim::State::Failed)
            error = LoadError(Sdk::LoadErrorCode::InternalError, "Internal error.");
        else if (!DrawNetwork(settings))
            error = LoadError(Sdk::LoadErrorCode::NetworkError, "Network error.");
        else if (load.outcome == LoadOutcome::Silent)
            return;
        else if (load.outcome == LoadOutcome::NoFill)
            error = LoadError(Sdk::LoadErrorCode::NoFill, "No fill.");
        std::weak_ptr<BannerViewSim> weakSelf = weak_from_this();
        core.Later(load.after, [weakSelf, generation, error] {
            auto self = weakSelf.lock();
            // An answer that is no longer wanted is neither counted nor raised.
            if (!self || !self->Current(generation)) return;
            auto core = self->core_.lock();
            if (!core) return;
            // A failure leaves loaded_, info_ and the viewer's copy alone, so an ad from an
            // earlier load stays in the view.
            if (error) {
                core->Count(core->events, self->format_ + "LoadFailed");
                self->OnBannerAdLoadFailed.Raise(*error);
            } else {
                core->Count(core->events, self->format_ + "Loaded");
                {
                    // NextResponse takes Core's mutex while this one is held; keep to that order,
                    // since taking them the other way round elsewhere could deadlock.
                    std::lock_guard lock(self->mutex_);
                    self->info_ = core->NextResponse();
                }
                bool visible = false;
                // Visibility is read in the same update that marks the view loaded, and it alone
                // decides below whether the ad is paid for now or at a later Show.
                core->viewer.UpdateView(self->id_, [&](AdViewerSim::View& v) {
                    v.loaded = true;
                    visible = v.visible;
                });
                self->loaded_ = true;
                // A visible ad is paid for a few lines down, so Show must not pay again; a hidden
                // one leaves the flag false for Show to claim.
                self->impressionCounted_ = visible;
                self->OnBannerAdLoaded.Raise();
                // An impression only where the ad is seen: a hidden view earns nothing.
                if (visible) {
                    // Counted and raised directly, since this already runs where the load's answer
                    // was delivered.
                    core->Count(core->events, self->format_ + "Paid");
                    self->OnAdPaid.Raise(core->PaidValue(self->format_));
                }
            }
            // Follows failures as well as fills. The refresh keeps its generation number, so the
            // chain runs until another LoadAd, a Destroy or the end of the view, which the timer
            // holds only weakly.
            double refresh = DrawRefreshSeconds(Settings());
            core->Later(refresh, [weakSelf, generation] {
                auto again = weakSelf.lock();
                if (!again || !again->Current(generation)) return;
                if (auto c = again->core_.lock()) again->Request(*c, generation);
            });
        });
    }

    std::weak_ptr<Core> core_;
    std::string format_;
    int id_ = 0;
    std::atomic<uint64_t> generation_{0};
    std::atomic<bool> destroyed_{false};
    std::atomic<bool> loaded_{false};
    std::atomic<bool> impressionCounted_{false};  // the ad in the view now has earned its impression
    mutable std::mutex mutex_;
    std::optional<Sdk::ResponseInfo> info_;
};

}  // namespace

// ---------------------------------------------------------------- the SDK

DirectAdsSim::DirectAdsSim(AdViewerSim& viewer, uint64_t seed) : core_(std::make_shared<Core>(viewer, seed)) {}
DirectAdsSim::~DirectAdsSim() = default;

void DirectAdsSim::SetRaiseAdEventsOnMainThread(bool value) { core_->mainThread = value; }

void DirectAdsSim::SetTestDeviceIds(std::vector<std::string> deviceIds) {
    std::lock_guard lock(core_->mutex);
    core_->testDevices = std::move(deviceIds);
}

void DirectAdsSim::Initialize(std::function<void(const Sdk::InitializationStatus&)> onComplete) {
    const SimSettings& settings = Settings();
    StartOutcome outcome = DrawStart(settings, kNetwork);
    // Thrown before the state is touched, so the network stays as it was and onComplete is not
    // called.
    if (outcome == StartOutcome::Throw) throw std::runtime_error("direct ad network: the SDK failed to start");
    {
        std::lock_guard lock(core_->mutex);
        // Only a first start passes through Starting; asking again keeps the present state until
        // the new answer comes.
        if (core_->state == State::NotStarted) core_->state = State::Starting;
    }
    // No answer is scheduled, so a first start stays in Starting unless Initialize is called
    // again.
    if (outcome == StartOutcome::Silent) return;
    // An outcome that already fails skips the network draw.
    bool fails = outcome == StartOutcome::Fail || !DrawNetwork(settings);
    Core* core = core_.get();
    core_->Later(kStartSeconds + DrawDelay(), [core, fails, onComplete = std::move(onComplete)] {
        Sdk::InitializationStatus status;
        for (const char* adapter : {kAdapterClassName, kPartnerAdapterClassName}) {
            Sdk::AdapterStatus& s = status.adapters[adapter];
            s.state = fails ? Sdk::AdapterState::NotReady : Sdk::AdapterState::Ready;
            s.description = fails ? "Failed to initialize: the network could not be reached." : "Ready.";
            // The nominal start time, 500 ms; a drawn delay is not included.
            s.latencyMillis = static_cast<int>(kStartSeconds * 1000);
        }
        {
            std::lock_guard lock(core->mutex);
            // Set before onComplete, so the callback sees the final state. After Failed, loads end
            // with an internal error until a later start succeeds.
            core->state = fails ? State::Failed : State::Started;
        }
        if (onComplete) onComplete(status);
    });
}

// The common path of the full-screen loads: one request gives one answer at most, with no refresh.
// `make` builds the format's own ad and runs only for a fill that someone is waiting for.
template <typename Ad, typename Make>
void DirectAdsSim::Load(const char* format, Make make, Sdk::LoadCallback<Ad> onLoaded) {
    core_->Count(core_->loads, format);
    const SimSettings& settings = Settings();
    LoadSetting load = settings.LoadOf(kNetwork, format);
    load.outcome = DrawLoad(settings, kNetwork, format);
    load.after += DrawDelay();
    std::optional<Sdk::LoadAdError> error;
    // Only a failed start stops a load; one asked for before or during the start is answered as
    // the settings say.
    if (core_->StateNow() == State::Failed)
        error = LoadError(Sdk::LoadErrorCode::InternalError, "Internal error.");
    else if (!DrawNetwork(settings))
        error = LoadError(Sdk::LoadErrorCode::NetworkError, "Network error.");
    else if (load.outcome == LoadOutcome::Silent)
        return;  // the request is lost: no answer ever comes
    else if (load.outcome == LoadOutcome::NoFill)
        error = LoadError(Sdk::LoadErrorCode::NoFill, "No fill.");
    std::weak_ptr<Core> weakCore = core_;
    std::string tally = format;
    core_->Later(load.after, [weakCore, error, make, tally, onLoaded = std::move(onLoaded)] {
        auto core = weakCore.lock();
        if (!core) return;
        // Counted even if the caller gave no callback.
        core->Count(core->events, tally + (error ? "LoadFailed" : "Loaded"));
        if (!onLoaded) return;
        if (error) {
            onLoaded(nullptr, error);
            return;
        }
        {
            // Cleared before the callback: an app that shows the ad from inside it marks the
            // format again, and clearing afterwards would wipe that mark. The block ends the lock
            // before NextResponse takes it again.
            std::lock_guard lock(core->mutex);
            core->shownSinceFill.erase(tally);
        }
        onLoaded(make(weakCore, core->NextResponse()), std::nullopt);
    });
}

// The view is on the screen at once but empty until LoadAd. The returned pointer is its only
// owner, so dropping it removes the view.
std::shared_ptr<Sdk::BannerView> DirectAdsSim::CreateBannerView(const std::string& adUnitId, Sdk::AdSize size,
                                                                Sdk::AdPosition position) {
    return std::make_shared<BannerViewSim>(core_, adUnitId, size, position);
}

void DirectAdsSim::LoadInterstitial(const std::string& adUnitId, const Sdk::AdRequest&,
                                    Sdk::LoadCallback<Sdk::InterstitialAd> onLoaded) {
    // The unit id is copied into the maker, because the caller's string may be gone when the
    // answer comes.
    Load<Sdk::InterstitialAd>(
        "interstitial",
        [adUnitId](std::weak_ptr<Core> core, Sdk::ResponseInfo info) {
            return std::make_shared<InterstitialSim>(std::move(core), "interstitial", adUnitId, std::move(info));
        },
        std::move(onLoaded));
}

void DirectAdsSim::LoadRewarded(const std::string& adUnitId, const Sdk::AdRequest&,
                                Sdk::LoadCallback<Sdk::RewardedAd> onLoaded) {
    Load<Sdk::RewardedAd>(
        "rewarded",
        [adUnitId](std::weak_ptr<Core> core, Sdk::ResponseInfo info) {
            return std::make_shared<RewardedSim>(std::move(core), "rewarded", adUnitId, std::move(info));
        },
        std::move(onLoaded));
}

// The orientation has no effect on the load or the ad.
void DirectAdsSim::LoadAppOpen(const std::string& adUnitId, Sdk::Orientation, const Sdk::AdRequest&,
                               Sdk::LoadCallback<Sdk::AppOpenAd> onLoaded) {
    Load<Sdk::AppOpenAd>(
        "appopen",
        [adUnitId](std::weak_ptr<Core> core, Sdk::ResponseInfo info) {
            return std::make_shared<AppOpenSim>(std::move(core), "appopen", adUnitId, std::move(info));
        },
        std::move(onLoaded));
}

DirectAdsSim::State DirectAdsSim::state() const { return core_->StateNow(); }
bool DirectAdsSim::raisesOnMainThread() const { return core_->mainThread; }

std::vector<std::string> DirectAdsSim::testDeviceIds() const {
    std::lock_guard lock(core_->mutex);
    return core_->testDevices;
}

int DirectAdsSim::Loads(const std::string& format) const {
    std::lock_guard lock(core_->mutex);
    return core_->loads.Of(format);
}

int DirectAdsSim::Shows(const std::string& format) const {
    std::lock_guard lock(core_->mutex);
    return core_->shows.Of(format);
}

// After a load and a show this is true, and the next fill handed to the app makes it false; a load
// that fails leaves it true.
bool DirectAdsSim::ShownSinceLastFill(const std::string& format) const {
    std::lock_guard lock(core_->mutex);
    return core_->shownSinceFill.contains(format);
}

int DirectAdsSim::Heard(const std::string& formatAndEvent) const {
    std::lock_guard lock(core_->mutex);
    return core_->events.Of(formatAndEvent);
}

// The lambdas registered here hold `this`, so the inspector must not call them after this object
// is destroyed.
void DirectAdsSim::Inspect(Engine::Inspector& in) {
    // The number follows the order of the enum: 0 for NotStarted up to 3 for Failed.
    in.Property("state", [this] { return static_cast<int>(state()); });
    in.Property("started", [this] { return state() == State::Started; });
    in.Property("mainThread", [this] { return raisesOnMainThread(); });
    in.Property("testDevices", [this] { return static_cast<int>(testDeviceIds().size()); });
    in.Property("lastRevenue", [this] {
        std::lock_guard lock(core_->mutex);
        return core_->lastRevenue;
    });
    InspectTallies(in, *this, kFormats,
                   {"Loaded", "LoadFailed", "ShowRequests", "ShowFailed", "Paid", "Rewards", "Closed"});
    // The scenario driver stands in for an app here, to try the SDK out on its own:
    // `call DirectAds.Initialize`, `call DirectAds.LoadInterstitial "unit"`, `call DirectAds.ShowInterstitial`.
    in.Operation("Initialize", [this] { Initialize(nullptr); });
    in.Operation("MainThreadDelivery", [this] { SetRaiseAdEventsOnMainThread(true); });
    // Builds a load callback that fits each ad type and files the ad under its format. A newer
    // fill replaces the older ad; a failed load brings a null ad and keeps it.
    auto keep = [this](const char* format) {
        std::weak_ptr<Core> weakCore = core_;
        return [weakCore, format](auto ad, auto) {
            if (auto core = weakCore.lock(); core && ad) {
                std::lock_guard lock(core->mutex);
                core->driverAds[format] = ad;
            }
        };
    };
    in.Operation("LoadInterstitial", [this, keep](std::string_view unit) {
        LoadInterstitial(std::string(unit), {}, keep("interstitial"));
    });
    in.Operation("LoadRewarded",
                 [this, keep](std::string_view unit) { LoadRewarded(std::string(unit), {}, keep("rewarded")); });
    in.Operation("LoadAppOpen", [this, keep](std::string_view unit) {
        LoadAppOpen(std::string(unit), Sdk::Orientation::Portrait, {}, keep("appopen"));
    });
    // Returns a copy of the pointer so that the lock is released before Show, which takes the same
    // mutex. The ad stays filed after its show, so showing it twice reports a reused ad.
    auto held = [this](const char* format) {
        std::lock_guard lock(core_->mutex);
        auto it = core_->driverAds.find(format);
        if (it == core_->driverAds.end()) throw OperationRefused(std::string("no ") + format + " ad has loaded");
        return it->second;
    };
    // The cast relies on `keep` filing each ad under the name of its own format.
    in.Operation("ShowInterstitial",
                 [held] { std::static_pointer_cast<Sdk::InterstitialAd>(held("interstitial"))->Show(); });
    // An empty lambda and not null, because ShowAd counts rewards only when it has a callback.
    in.Operation("ShowRewarded",
                 [held] { std::static_pointer_cast<Sdk::RewardedAd>(held("rewarded"))->Show([](auto&) {}); });
    in.Operation("ShowAppOpen", [held] { std::static_pointer_cast<Sdk::AppOpenAd>(held("appopen"))->Show(); });
    // False when no app-open ad has loaded. CanShowAd takes no lock of Core's, so it can be called
    // with the mutex held.
    in.Property("appOpenCanShow", [this] {
        std::lock_guard lock(core_->mutex);
        auto it = core_->driverAds.find("appopen");
        return it != core_->driverAds.end() && it->second->CanShowAd();
    });
}

}  // namespace Sim
