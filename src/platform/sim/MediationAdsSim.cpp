/*
 * Plays an ad mediation SDK in memory: it answers start, load, show and view calls with the events
 * an app listens to, as the settings and fault draws decide. The public methods are thin and pass
 * a format name to Core, which holds the shared state under one mutex. A request settles its
 * outcome when it is made, then hands the answer to a timer or thread, where state is updated
 * first and the event raised after, without the lock. Loads end in an error until a key has been
 * set and InitializeSdk has been answered with success.
 */
#include "platform/sim/MediationAdsSim.h"

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/engine/Inspector.h"
#include "platform/engine/MainThread.h"
#include "platform/sim/AdTallies.h"
#include "platform/sim/AdViewerSim.h"
#include "platform/sim/FaultProfile.h"
#include "platform/sim/SdkThreads.h"
#include "platform/sim/SimSettings.h"

namespace Sim {

namespace {

constexpr const char* kNetwork = "mediation";
// These lowercase names are the formats' keys throughout: in the settings, the fault draws, the
// tallies and the maps of ads and views. SdkFormatText gives the form that goes into ad
// information.
constexpr const char* kFormats[] = {"banner", "mrec", "interstitial", "rewarded", "rewardedinterstitial"};
const Sdk::MediationReward kReward{"coins", 1};

// The SDK's own name of a format, as it puts it into the ad information.
const char* SdkFormatText(const std::string& format) {
    // Banner is the fallback, so a format without a line of its own here would be reported as
    // BANNER.
    if (format == "interstitial") return "INTER";
    if (format == "rewarded") return "REWARDED";
    if (format == "rewardedinterstitial") return "REWARDED_INTER";
    if (format == "mrec") return "MREC";
    return "BANNER";
}

// The error information carries the code as a plain int, hence the cast.
Sdk::MediationErrorInfo Error(Sdk::MediationErrorCode code, const char* message) {
    return {static_cast<int>(code), message};
}

using Key = std::pair<std::string, std::string>;  // format, ad unit id

// The network issues ad unit ids of 16 lowercase hexadecimal digits; it knows no other.
bool IssuedForm(const std::string& adUnitId) {
    // Length is tested first, then each character. "e4b7a01c9d2f3856" passes; the same id in
    // capitals fails, as does one with 15 digits or an empty one.
    if (adUnitId.size() != 16) return false;
    for (char c : adUnitId)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

// The part of the simulator that delayed work refers to. It is owned through a shared_ptr so that
// a callback can hold a weak_ptr and notice that the simulator is gone; for the same reason it has
// to be created by make_shared, as weak_from_this gives nothing usable otherwise.
struct MediationAdsSim::Core : std::enable_shared_from_this<Core> {
    Core(MediationAdsSim& s, AdViewerSim& v, uint64_t seed, std::function<void(const Sdk::MediationAdInfo&)> sink)
        : sdk(s), viewer(v), rng(seed ^ 0x3ED1A7E5ull), onImpression(std::move(sink)) {}

    // One slot per format and ad unit. A second load before a show replaces the ad in the slot
    // rather than adding one, so two loads still give a single show. After a show the entry stays
    // with ready off.
    struct FullScreenAd {
        bool ready = false;
        Sdk::MediationAdInfo info;
    };
    struct View {
        int viewId = 0;
        // Tells this view from earlier ones under the same format and ad unit, so that answers
        // meant for a destroyed view can be recognised and dropped.
        uint64_t generation = 0;
        std::map<std::string, std::string> extras;
        bool loaded = false;
        bool impressionCounted = false;  // the ad in it now has earned its impression
        Sdk::MediationAdInfo info;
    };

    MediationAdsSim& sdk;
    AdViewerSim& viewer;
    // Guards the mutable fields below except mainThread, which is atomic, and the random
    // generator. It isn't recursive: StateNow, Count, Heard, NewInfo, Ready, ViewCurrent and
    // DestroyView lock it themselves and must not be called with it held. It is released before an
    // event is raised, because a handler may call straight back into the SDK. Adding, updating and
    // removing views in the viewer does happen under it, so viewer code must not call back into
    // this class from there.
    mutable std::mutex mutex;
    // Picks the serving network of each fill. The same seed gives the same series of picks, handed
    // out in the order in which fills ask for them.
    std::mt19937_64 rng;
    std::function<void(const Sdk::MediationAdInfo&)> onImpression;
    // Atomic because Deliver and Later read it without the mutex, possibly on a worker while the
    // app changes it.
    std::atomic<bool> mainThread{false};
    State state = State::NotStarted;
    bool keySet = false, verbose = false;
    std::vector<std::string> testDevices;
    std::map<Key, FullScreenAd> ads;
    std::map<Key, View> views;
    uint64_t nextGeneration = 0;
    Tally loads, shows;
    // What the SDK raised, by format and event ("rewardedHidden", "bannerRevenue"), counted as it
    // is raised.
    Tally events;
    double lastRevenue = 0;  // what the last impression paid (US dollars)
    // Formats whose last ad to go up on the screen came after their last fill (of any ad unit).
    std::set<std::string, std::less<>> shownSinceFill;

    // Hands over work that is due now. The thread is chosen at the call: the main thread if the
    // app asked for it, unless the worker delivery fault is met. That fault is drawn only when
    // main thread delivery is on, so worker runs use up no draws of it. Work whose Core is gone
    // when its turn comes is dropped.
    void Deliver(std::function<void()> work) {
        std::weak_ptr<Core> life = weak_from_this();
        auto guarded = [life, work = std::move(work)] {
            if (life.lock()) work();
        };
        if (mainThread && !DrawWorkerDelivery())
            Engine::MainThread::Post(std::move(guarded));
        else
            OffMainThread(std::move(guarded));
    }
    // Like Deliver but after a delay. The delivery thread is fixed when the work is scheduled, so
    // a later SetInvokeEventsOnMainThread doesn't move answers already on their way.
    void Later(double seconds, std::function<void()> work) {
        std::weak_ptr<Core> life = weak_from_this();
        After(
            seconds,
            [life, work = std::move(work)] {
                if (life.lock()) work();
            },
            mainThread ? Delivery::MainThread : Delivery::Worker);
    }
    State StateNow() const {
        std::lock_guard lock(mutex);
        return state;
    }
    void Count(Tally& counts, const std::string& name) {
        std::lock_guard lock(mutex);
        counts.Add(name);
    }
    // The information of a newly filled ad: which network of the mediation served it.
    Sdk::MediationAdInfo NewInfo(const std::string& format, const std::string& adUnitId) {
        // Revenue is read from the settings at the moment of the fill, so changing the setting
        // afterwards doesn't alter the information stored with this ad. Only the random pick needs
        // the lock.
        Sdk::MediationAdInfo info;
        info.adUnitIdentifier = adUnitId;
        info.format = SdkFormatText(format);
        {
            std::lock_guard lock(mutex);
            info.networkName = kNetworkNames[rng() % std::size(kNetworkNames)];
        }
        info.revenue = Settings().RevenueOf(kNetwork, format);
        info.revenuePrecision = kRevenuePrecision;
        return info;
    }
    // The tally key is format and event joined, without a separator.
    void Heard(const std::string& format, const char* event) { Count(events, format + event); }
    // An impression: what it paid, to the app and to the product-analytics SDK listening.
    void Impression(const std::string& format, Sdk::Event<const std::string&, const Sdk::MediationAdInfo&>& revenuePaid,
                    const Sdk::MediationAdInfo& info) {
        // The order is fixed: tally, last revenue, the app's event, then the listener given to the
        // constructor. A handler that looks at the tallies or lastRevenue therefore already finds
        // this impression in them.
        Heard(format, "Revenue");
        {
            std::lock_guard lock(mutex);
            lastRevenue = info.revenue;
        }
        revenuePaid.Raise(info.adUnitIdentifier, info);
        if (onImpression) onImpression(info);
    }

    Sdk::MediationFullScreenEvents& EventsOf(const std::string& format) {
        if (format == "rewarded") return sdk.Rewarded;
        if (format == "rewardedinterstitial") return sdk.RewardedInterstitial;
        return sdk.Interstitial;
    }
    // Null means that the format has no reward. ShowFullScreen relies on this to tell rewarded
    // formats from plain interstitials.
    Sdk::MediationRewardedEvents* RewardedEventsOf(const std::string& format) {
        if (format == "rewarded") return &sdk.Rewarded;
        if (format == "rewardedinterstitial") return &sdk.RewardedInterstitial;
        return nullptr;
    }
    Sdk::MediationViewEvents& ViewEventsOf(const std::string& format) {
        return format == "mrec" ? sdk.MRec : sdk.Banner;
    }

    // Why a load cannot be answered with an ad now, if it cannot; nullopt with `silent` set when no
    // answer comes at all.
    std::optional<Sdk::MediationErrorInfo> LoadProblem(const LoadSetting& load, const std::string& adUnitId,
                                                       bool& silent) const {
        // The checks run from the most basic to the most specific, and the first that applies
        // wins. A load set to stay silent is thus still answered with an error when the SDK hasn't
        // started, the network is away or the id is malformed. The network is drawn only once the
        // SDK is started, so earlier loads use up no network draws. A result of nullopt means a
        // fill only if silent is false; callers have to look at both.
        silent = false;
        if (StateNow() != State::Started)
            return Error(Sdk::MediationErrorCode::Unspecified, "The SDK has not been initialized.");
        if (!DrawNetwork(Settings())) return Error(Sdk::MediationErrorCode::NoConnection, "No internet connection");
        // The server answers a request for an id it never issued, whatever it would have filled.
        if (!IssuedForm(adUnitId))
            return Sdk::MediationErrorInfo{static_cast<int>(Sdk::MediationErrorCode::AdLoadFailed),
                                           "Unknown ad unit id: \"" + adUnitId + "\""};
        if (load.outcome == LoadOutcome::Silent) silent = true;
        if (load.outcome == LoadOutcome::NoFill) return Error(Sdk::MediationErrorCode::NoFill, "No Fill");
        return std::nullopt;
    }

    void LoadFullScreen(const std::string& format, const std::string& adUnitId) {
        // Counted as requested, so loads that are refused, fail or stay silent are in the tally
        // too.
        Count(loads, format);
        LoadSetting load = Settings().LoadOf(kNetwork, format);
        load.outcome = DrawLoad(Settings(), kNetwork, format);
        // The delay fault adds to the set time. With a profile's default delay of 8 seconds, a
        // load set to answer after 1 second answers after 9.
        load.after += DrawDelay();
        bool silent = false;
        std::optional<Sdk::MediationErrorInfo> error = LoadProblem(load, adUnitId, silent);
        // Neither event comes, and an ad filled earlier for this unit stays ready.
        if (silent) return;
        // Refused at once before the start answered; else after the network's time.
        double after = StateNow() == State::Started ? load.after : 0.0;
        // The error was settled at the request, so a network that drops or returns during the wait
        // doesn't change this answer. Only the ad information is made up when the answer is due.
        Later(after, [this, format, adUnitId, error] {
            Sdk::MediationFullScreenEvents& events = EventsOf(format);
            if (error) {
                Heard(format, "LoadFailed");
                events.OnAdLoadFailedEvent.Raise(adUnitId, *error);
                return;
            }
            Sdk::MediationAdInfo info = NewInfo(format, adUnitId);
            {
                // The ad is stored before the loaded event is raised, so a handler that asks
                // whether it is ready, or shows it at once, finds it.
                std::lock_guard lock(mutex);
                ads[{format, adUnitId}] = {true, info};
                shownSinceFill.erase(format);
            }
            Heard(format, "Loaded");
            events.OnAdLoadedEvent.Raise(adUnitId, info);
        });
    }

    bool Ready(const std::string& format, const std::string& adUnitId) const {
        std::lock_guard lock(mutex);
        auto it = ads.find({format, adUnitId});
        return it != ads.end() && it->second.ready;
    }

    void ShowFullScreen(const std::string& format, const std::string& adUnitId, const std::string& placement) {
        // A show goes through up to three refusals: no ad ready, another ad on the screen, or a
        // failure to display. Each ends in one display failed event. Only a show that passes them
        // all is counted in shows and raises displayed and revenue.
        Heard(format, "ShowRequests");  // counted as asked, put up or not
        viewer.Asked(kNetwork, format);
        Sdk::MediationAdInfo info;
        bool ready = false;
        {
            std::lock_guard lock(mutex);
            auto it = ads.find({format, adUnitId});
            if (it != ads.end()) {
                ready = it->second.ready;
                info = it->second.info;
            }
        }
        // Filled in even when no ad was found, so that a failure event still names the ad unit,
        // the format and the placement asked for.
        info.adUnitIdentifier = adUnitId;
        info.format = SdkFormatText(format);
        info.placement = placement;
        // The inner work copies the information, since it runs after this function may have
        // returned.
        auto fail = [&](Sdk::MediationErrorCode code, const char* message) {
            Sdk::MediationErrorInfo error = Error(code, message);
            Deliver([this, format, adUnitId, error, info] {
                Heard(format, "DisplayFailed");
                EventsOf(format).OnAdDisplayFailedEvent.Raise(adUnitId, error, info);
            });
        };
        if (!ready) return fail(Sdk::MediationErrorCode::FullscreenAdNotReady, "Ad not ready");
        bool rewarded = RewardedEventsOf(format) != nullptr;
        std::weak_ptr<Core> life = weak_from_this();
        // Called by the viewer when the ad is over, possibly long after this call, so it holds
        // only a weak reference and does nothing when the SDK has gone by then. It took its copy
        // of the information before the revenue is read again below, so the reward and hidden
        // events carry the revenue of the fill.
        auto onEnd = [life, format, adUnitId, info](bool watched) {
            auto core = life.lock();
            if (!core) return;
            Core* c = core.get();
            // A faulty SDK build raises the reward of one watch twice: one reward earned, two events.
            int rewards = watched && c->RewardedEventsOf(format) ? (DrawDuplicateReward() ? 2 : 1) : 0;
            // Rewards and the hidden event go out as one piece of work, which keeps every reward
            // ahead of hidden even on worker threads. A watched rewarded ad with the duplicate
            // fault gives rewards = 2: one counted as Rewards, one as RewardsRepeated, then
            // Hidden. An interstitial, or an ad left early, gives 0 and only Hidden.
            c->Deliver([c, format, adUnitId, info, rewards] {
                for (int i = 0; i < rewards; ++i) {
                    c->Heard(format, i == 0 ? "Rewards" : "RewardsRepeated");
                    c->RewardedEventsOf(format)->OnAdReceivedRewardEvent.Raise(adUnitId, kReward, info);
                }
                c->Heard(format, "Hidden");
                c->EventsOf(format).OnAdHiddenEvent.Raise(adUnitId, info);
            });
        };
        // Called without the mutex. Whether an ad is already up is the viewer's knowledge, not
        // kept here.
        AdViewerSim::ShowResult result = viewer.Show(kNetwork, format, adUnitId, rewarded, onEnd);
        if (result == AdViewerSim::ShowResult::Busy)
            return fail(Sdk::MediationErrorCode::FullscreenAdAlreadyShowing, "An ad is already being shown");
        {
            // Reached only when the viewer wasn't busy. A busy refusal leaves the ad ready for
            // another try, while a failed display uses it up and the app has to load again.
            std::lock_guard lock(mutex);
            ads[{format, adUnitId}].ready = false;  // a loaded ad fills one show
        }
        if (result == AdViewerSim::ShowResult::Failed)
            return fail(Sdk::MediationErrorCode::AdDisplayFailed, "Ad display failed");
        Count(shows, format);
        {
            std::lock_guard lock(mutex);
            shownSinceFill.insert(format);
        }
        // The impression pays what the setting says at the time of the show, not at the fill. If
        // it went from 0.01 to 0.02 in between, the displayed and revenue events report 0.02.
        info.revenue = Settings().RevenueOf(kNetwork, format);
        Deliver([this, format, adUnitId, info] {
            Sdk::MediationFullScreenEvents& events = EventsOf(format);
            Heard(format, "Displayed");
            events.OnAdDisplayedEvent.Raise(adUnitId, info);
            Impression(format, events.OnAdRevenuePaidEvent, info);
        });
    }

    // ---- views

    void CreateView(const std::string& format, const std::string& adUnitId, Sdk::MediationBannerPosition position) {
        // DestroyView takes the mutex itself, so it runs before the lock below.
        DestroyView(format, adUnitId);  // made again: the old one goes
        AdViewerSim::View v;
        v.network = kNetwork;
        v.format = format;
        v.adUnitId = adUnitId;
        v.anchor = Sdk::NameOf(position);
        v.width = format == "mrec" ? 300 : 320;
        v.height = format == "mrec" ? 250 : 50;
        v.visible = false;  // hidden until shown
        uint64_t generation = 0;
        {
            std::lock_guard lock(mutex);
            View& view = views[{format, adUnitId}];
            view.viewId = viewer.AddView(v);
            // Numbers start at 1 and are never reused. If a view with generation 1 is made again
            // as generation 2, an answer or refresh still pending for 1 finds no match in
            // ViewCurrent and ends there.
            view.generation = generation = ++nextGeneration;
        }
        // Outside the lock, as the request reads the state and counts the load under the same
        // mutex. The first ad is requested at once, even though the view is still hidden.
        RequestView(format, adUnitId, generation);
    }

    // False both for a destroyed view and for one that has been replaced. Delayed work asks this
    // first, which is how a view's chain of refreshes comes to an end.
    bool ViewCurrent(const Key& key, uint64_t generation) const {
        std::lock_guard lock(mutex);
        auto it = views.find(key);
        return it != views.end() && it->second.generation == generation;
    }

    // One load or refresh of a view's ad as the settings are now; the next refresh follows each
    // answer, for as long as the view lives.
    void RequestView(const std::string& format, const std::string& adUnitId, uint64_t generation) {
        Count(loads, format);
        LoadSetting load = Settings().LoadOf(kNetwork, format);
        load.outcome = DrawLoad(Settings(), kNetwork, format);
        load.after += DrawDelay();
        bool silent = false;
        std::optional<Sdk::MediationErrorInfo> error = LoadProblem(load, adUnitId, silent);
        // Nothing further is scheduled, so a silent load also ends the refreshes of this view
        // until it is created again.
        if (silent) return;
        Key key{format, adUnitId};
        Later(load.after, [this, key, generation, error] {
            if (!ViewCurrent(key, generation)) return;
            const auto& [format, adUnitId] = key;
            Sdk::MediationViewEvents& events = ViewEventsOf(format);
            if (error) {
                Heard(format, "LoadFailed");
                events.OnAdLoadFailedEvent.Raise(adUnitId, *error);
            } else {
                Sdk::MediationAdInfo info = NewInfo(format, adUnitId);
                bool visible = false;
                {
                    std::lock_guard lock(mutex);
                    View& view = views[key];
                    view.loaded = true;
                    view.info = info;
                    // The visible flag is kept by the viewer, so it is read back here; this relies
                    // on the callback having run by the time UpdateView returns.
                    viewer.UpdateView(view.viewId, [&](AdViewerSim::View& v) {
                        v.loaded = true;
                        visible = v.visible;
                    });
                    // Each refill starts a new impression. In a visible view it is paid below and
                    // marked as counted right away; in a hidden one the mark is cleared, and
                    // SetVisible pays when the view is next shown.
                    view.impressionCounted = visible;
                }
                Heard(format, "Loaded");
                events.OnAdLoadedEvent.Raise(adUnitId, info);
                // A refresh keeps the view as it was: a hidden view stays hidden and earns nothing.
                if (visible) Impression(format, events.OnAdRevenuePaidEvent, info);
            }
            // Failed loads lead here as well, so a view keeps trying after an error. The interval
            // is drawn anew each time, and the view is checked again when the time is up, so a
            // destroyed one makes no request.
            Later(DrawRefreshSeconds(Settings()), [this, key, generation] {
                if (ViewCurrent(key, generation)) RequestView(key.first, key.second, generation);
            });
        });
    }

    // Pays an impression if this is the first time the ad now in the view is seen. Hiding and
    // showing the same ad again pays nothing more. A view shown before its ad has loaded pays
    // nothing here; the load does so when it arrives. Unknown ad units are ignored.
    void SetVisible(const std::string& format, const std::string& adUnitId, bool visible) {
        std::optional<Sdk::MediationAdInfo> firstSight;
        {
            std::lock_guard lock(mutex);
            auto it = views.find({format, adUnitId});
            if (it == views.end()) return;
            View& view = it->second;
            viewer.UpdateView(view.viewId, [visible](AdViewerSim::View& v) { v.visible = visible; });
            if (visible && view.loaded && !view.impressionCounted) {
                view.impressionCounted = true;
                firstSight = view.info;
            }
        }
        // Paid after the lock is released, since Impression locks the mutex again and raises
        // events.
        if (firstSight)
            Deliver([this, format, info = *firstSight] {
                Impression(format, ViewEventsOf(format).OnAdRevenuePaidEvent, info);
            });
    }

    // The change runs with the mutex held, so it should only touch the view it is given. An
    // unknown ad unit is ignored.
    void MoveView(const std::string& format, const std::string& adUnitId,
                  const std::function<void(AdViewerSim::View&)>& change) {
        std::lock_guard lock(mutex);
        auto it = views.find({format, adUnitId});
        if (it != views.end()) viewer.UpdateView(it->second.viewId, change);
    }
    // A view moved to one of the named anchors, or to a top-left point (dp).
    void MoveView(const std::string& format, const std::string& adUnitId, Sdk::MediationBannerPosition position) {
        // A view is placed either by anchor or by point: this overload clears the point, the next
        // one the anchor.
        MoveView(format, adUnitId, [position](AdViewerSim::View& v) {
            v.anchor = Sdk::NameOf(position);
            v.point.reset();
        });
    }
    void MoveView(const std::string& format, const std::string& adUnitId, float x, float y) {
        MoveView(format, adUnitId, [x, y](AdViewerSim::View& v) {
            v.anchor.clear();
            v.point = std::pair<float, float>(x, y);
        });
    }

    // Does nothing when there is no such view, so it can be called twice. Extras go with the
    // entry; pending answers are stopped later by ViewCurrent.
    void DestroyView(const std::string& format, const std::string& adUnitId) {
        std::lock_guard lock(mutex);
        auto it = views.find({format, adUnitId});
        if (it == views.end()) return;
        viewer.RemoveView(it->second.viewId);
        views.erase(it);
    }
};

// Core keeps references to this object and to the viewer, so the viewer has to outlive the
// simulator; the destructor still calls it.
MediationAdsSim::MediationAdsSim(AdViewerSim& viewer, uint64_t seed,
                                 std::function<void(const Sdk::MediationAdInfo&)> onImpression)
    : core_(std::make_shared<Core>(*this, viewer, seed, std::move(onImpression))) {}

MediationAdsSim::~MediationAdsSim() {
    // The views go from the screen with the SDK.
    std::vector<int> ids;
    {
        // The ids are copied under the lock and the views taken off the screen after it is
        // released. Clearing the map also makes ViewCurrent fail for refreshes still on their way.
        std::lock_guard lock(core_->mutex);
        for (const auto& [key, view] : core_->views)
            ids.push_back(view.viewId);
        core_->views.clear();
    }
    for (int id : ids)
        core_->viewer.RemoveView(id);
}

void MediationAdsSim::SetSdkKey(const std::string& sdkKey) {
    std::lock_guard lock(core_->mutex);
    // Only whether a key was given is kept, not its text. An empty key counts as none and makes
    // InitializeSdk throw.
    core_->keySet = !sdkKey.empty();
}

void MediationAdsSim::SetVerboseLogging(bool enabled) {
    std::lock_guard lock(core_->mutex);
    core_->verbose = enabled;
}

void MediationAdsSim::SetTestDeviceAdvertisingIdentifiers(std::vector<std::string> advertisingIds) {
    std::lock_guard lock(core_->mutex);
    core_->testDevices = std::move(advertisingIds);
}

void MediationAdsSim::SetInvokeEventsOnMainThread(bool value) { core_->mainThread = value; }

// Throws when no key is set or when the start outcome is Throw, in both cases before the state
// changes. Otherwise it returns at once, and the result comes later through OnSdkInitializedEvent.
void MediationAdsSim::InitializeSdk() {
    const SimSettings& settings = Settings();
    {
        std::lock_guard lock(core_->mutex);
        if (!core_->keySet) throw std::invalid_argument("mediation SDK: no SDK key has been set");
    }
    StartOutcome outcome = DrawStart(settings, kNetwork);
    if (outcome == StartOutcome::Throw) throw std::runtime_error("mediation SDK: the SDK failed to start");
    {
        std::lock_guard lock(core_->mutex);
        // Only a first call moves the state to Starting. A repeated call on a started SDK leaves
        // it Started while the new answer is awaited, so loads go on working.
        if (core_->state == State::NotStarted) core_->state = State::Starting;
    }
    // The state stays at Starting and no event follows, so IsInitialized remains false and loads
    // are answered with an error.
    if (outcome == StartOutcome::Silent) return;
    // Decided now rather than when the answer is due. The network isn't drawn when the start fails
    // anyway.
    bool fails = outcome == StartOutcome::Fail || !DrawNetwork(settings);
    Sdk::MediationSdkConfiguration configuration;
    configuration.CountryCode = settings.consentRegion == "eea" ? "DE" : "US";
    configuration.IsSuccessfullyInitialized = !fails;
    Core* core = core_.get();
    core_->Later(kStartSeconds + DrawDelay(), [core, configuration, fails] {
        {
            std::lock_guard lock(core->mutex);
            // Set before the event is raised, so a handler that starts loading at once isn't
            // refused as not initialized.
            core->state = fails ? State::Failed : State::Started;
        }
        core->sdk.OnSdkInitializedEvent.Raise(configuration);
    });
}

bool MediationAdsSim::IsInitialized() const { return core_->StateNow() == State::Started; }

void MediationAdsSim::LoadInterstitial(const std::string& adUnitId) { core_->LoadFullScreen("interstitial", adUnitId); }
bool MediationAdsSim::IsInterstitialReady(const std::string& adUnitId) const {
    return core_->Ready("interstitial", adUnitId);
}
// The last parameter is accepted for the interface's sake and ignored, here as in the two rewarded
// shows.
void MediationAdsSim::ShowInterstitial(const std::string& adUnitId, const std::string& placement, const std::string&) {
    core_->ShowFullScreen("interstitial", adUnitId, placement);
}
void MediationAdsSim::LoadRewardedAd(const std::string& adUnitId) { core_->LoadFullScreen("rewarded", adUnitId); }
bool MediationAdsSim::IsRewardedAdReady(const std::string& adUnitId) const {
    return core_->Ready("rewarded", adUnitId);
}
void MediationAdsSim::ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string&) {
    core_->ShowFullScreen("rewarded", adUnitId, placement);
}
void MediationAdsSim::LoadRewardedInterstitialAd(const std::string& adUnitId) {
    core_->LoadFullScreen("rewardedinterstitial", adUnitId);
}
bool MediationAdsSim::IsRewardedInterstitialAdReady(const std::string& adUnitId) const {
    return core_->Ready("rewardedinterstitial", adUnitId);
}
void MediationAdsSim::ShowRewardedInterstitialAd(const std::string& adUnitId, const std::string& placement,
                                                 const std::string&) {
    core_->ShowFullScreen("rewardedinterstitial", adUnitId, placement);
}

void MediationAdsSim::CreateBanner(const std::string& adUnitId, Sdk::MediationBannerPosition position) {
    core_->CreateView("banner", adUnitId, position);
}
void MediationAdsSim::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                              const std::string& value) {
    // Works only on an existing banner, so CreateBanner has to come first; making the banner again
    // loses its extras.
    std::lock_guard lock(core_->mutex);
    auto it = core_->views.find({"banner", adUnitId});
    if (it == core_->views.end()) return;
    it->second.extras[key] = value;
    // An adaptive banner takes the screen's width (-1); a fixed one is 320 wide.
    auto adaptiveSetting = it->second.extras.find("adaptive_banner");
    // Worked out at each call from what is stored, whichever key was just set. Only the exact text
    // "false" gives the fixed width; a missing entry or any other value counts as adaptive.
    bool adaptive = adaptiveSetting == it->second.extras.end() || adaptiveSetting->second != "false";
    core_->viewer.UpdateView(it->second.viewId, [adaptive](AdViewerSim::View& v) { v.width = adaptive ? -1 : 320; });
}
void MediationAdsSim::ShowBanner(const std::string& adUnitId) { core_->SetVisible("banner", adUnitId, true); }
void MediationAdsSim::HideBanner(const std::string& adUnitId) { core_->SetVisible("banner", adUnitId, false); }
void MediationAdsSim::UpdateBannerPosition(const std::string& adUnitId, Sdk::MediationBannerPosition position) {
    core_->MoveView("banner", adUnitId, position);
}
void MediationAdsSim::UpdateBannerPosition(const std::string& adUnitId, float x, float y) {
    core_->MoveView("banner", adUnitId, x, y);
}
void MediationAdsSim::DestroyBanner(const std::string& adUnitId) { core_->DestroyView("banner", adUnitId); }
void MediationAdsSim::CreateMRec(const std::string& adUnitId, Sdk::MediationBannerPosition position) {
    core_->CreateView("mrec", adUnitId, position);
}
void MediationAdsSim::ShowMRec(const std::string& adUnitId) { core_->SetVisible("mrec", adUnitId, true); }
void MediationAdsSim::HideMRec(const std::string& adUnitId) { core_->SetVisible("mrec", adUnitId, false); }
void MediationAdsSim::UpdateMRecPosition(const std::string& adUnitId, Sdk::MediationBannerPosition position) {
    core_->MoveView("mrec", adUnitId, position);
}
void MediationAdsSim::UpdateMRecPosition(const std::string& adUnitId, float x, float y) {
    core_->MoveView("mrec", adUnitId, x, y);
}
void MediationAdsSim::DestroyMRec(const std::string& adUnitId) { core_->DestroyView("mrec", adUnitId); }

MediationAdsSim::State MediationAdsSim::state() const { return core_->StateNow(); }

bool MediationAdsSim::sdkKeySet() const {
    std::lock_guard lock(core_->mutex);
    return core_->keySet;
}

bool MediationAdsSim::verbose() const {
    std::lock_guard lock(core_->mutex);
    return core_->verbose;
}

bool MediationAdsSim::invokesOnMainThread() const { return core_->mainThread; }

std::vector<std::string> MediationAdsSim::testDevices() const {
    std::lock_guard lock(core_->mutex);
    return core_->testDevices;
}

// An unknown banner and a key never set both give an empty text, so they can't be told apart from
// a value set to empty.
std::string MediationAdsSim::ExtraParameter(const std::string& adUnitId, const std::string& key) const {
    std::lock_guard lock(core_->mutex);
    auto it = core_->views.find({"banner", adUnitId});
    if (it == core_->views.end()) return {};
    auto e = it->second.extras.find(key);
    return e == it->second.extras.end() ? std::string() : e->second;
}

int MediationAdsSim::Loads(const std::string& format) const {
    std::lock_guard lock(core_->mutex);
    return core_->loads.Of(format);
}

int MediationAdsSim::Shows(const std::string& format) const {
    std::lock_guard lock(core_->mutex);
    return core_->shows.Of(format);
}

bool MediationAdsSim::ShownSinceLastFill(const std::string& format) const {
    std::lock_guard lock(core_->mutex);
    return core_->shownSinceFill.contains(format);
}

// Takes the joined key, such as "interstitialLoaded"; the overload in Core builds the same key
// when it counts.
int MediationAdsSim::Heard(const std::string& formatAndEvent) const {
    std::lock_guard lock(core_->mutex);
    return core_->events.Of(formatAndEvent);
}

// The lambdas capture this object and read its state when asked, not now, so it has to outlive its
// use by the inspector.
void MediationAdsSim::Inspect(Engine::Inspector& in) {
    in.Property("state", [this] { return static_cast<int>(state()); });
    in.Property("initialized", [this] { return IsInitialized(); });
    in.Property("sdkKeySet", [this] { return sdkKeySet(); });
    in.Property("verbose", [this] { return verbose(); });
    in.Property("mainThread", [this] { return invokesOnMainThread(); });
    in.Property("testDevices", [this] { return static_cast<int>(testDevices().size()); });
    in.Property("lastRevenue", [this] {
        std::lock_guard lock(core_->mutex);
        return core_->lastRevenue;
    });
    InspectTallies(
        in, *this, kFormats,
        {"Loaded", "LoadFailed", "ShowRequests", "Displayed", "DisplayFailed", "Revenue", "Rewards", "Hidden"});
    // The scenario driver stands in for an app here, to try the SDK out on its own:
    // `call MediationAds.SetSdkKey "key"`, `call MediationAds.LoadInterstitial "e4b7a01c9d2f3856"`, …
    in.Operation("SetSdkKey", [this](std::string_view key) { SetSdkKey(std::string(key)); });
    in.Operation("InitializeSdk", [this] { InitializeSdk(); });
    // Takes no argument and only switches main thread delivery on; an operation to switch it off
    // again isn't offered.
    in.Operation("MainThreadDelivery", [this] { SetInvokeEventsOnMainThread(true); });
    in.Operation("LoadInterstitial", [this](std::string_view unit) { LoadInterstitial(std::string(unit)); });
    in.Operation("ShowInterstitial", [this](std::string_view unit) { ShowInterstitial(std::string(unit)); });
    in.Operation("LoadRewardedAd", [this](std::string_view unit) { LoadRewardedAd(std::string(unit)); });
    in.Operation("ShowRewardedAd", [this](std::string_view unit) { ShowRewardedAd(std::string(unit)); });
    // The operation carries just the ad unit id, so the position is fixed. The banner starts
    // hidden and needs ShowBanner.
    in.Operation("CreateBanner", [this](std::string_view unit) {
        CreateBanner(std::string(unit), Sdk::MediationBannerPosition::BottomCenter);
    });
    in.Operation("ShowBanner", [this](std::string_view unit) { ShowBanner(std::string(unit)); });
    in.Operation("HideBanner", [this](std::string_view unit) { HideBanner(std::string(unit)); });
}

}  // namespace Sim
