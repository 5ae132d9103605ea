/*
 * Keeps the views as a list and the full-screen ad as a single optional slot, both behind one
 * mutex. Show fills the slot, stores the caller's callback and schedules a timer; the timer, Close
 * or Dismiss then empties the slot. Each show gets a new number, and a timer acts only while its
 * own number is still the current one, so whichever ending comes first wins.
 */
#include "platform/sim/AdViewerSim.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/sim/FaultProfile.h"
#include "platform/sim/OperationRefused.h"
#include "platform/sim/SdkThreads.h"

namespace Sim {

namespace {

double Now() { return Engine::Runtime::HasCurrent() ? Engine::Runtime::Current().clock.realtime : 0.0; }

}  // namespace

AdViewerSim::AdViewerSim() = default;
AdViewerSim::~AdViewerSim() = default;

int AdViewerSim::AddView(View view) {
    std::lock_guard lock(mutex_);
    // The caller's id is overwritten. Numbers start at 1 and are not reused, so an id kept after
    // RemoveView matches nothing.
    view.id = nextViewId_++;
    views_.push_back(std::move(view));
    return views_.back().id;
}

// change runs with the mutex held, so it must not call back into the viewer: std::mutex is not
// recursive. An unknown id changes nothing.
void AdViewerSim::UpdateView(int id, const std::function<void(View&)>& change) {
    std::lock_guard lock(mutex_);
    for (View& v : views_)
        if (v.id == id) change(v);
}

void AdViewerSim::RemoveView(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(views_, [id](const View& v) { return v.id == id; });
}

std::optional<AdViewerSim::View> AdViewerSim::ViewOf(int id) const {
    std::lock_guard lock(mutex_);
    for (const View& v : views_)
        if (v.id == id) return v;
    return std::nullopt;
}

std::vector<AdViewerSim::View> AdViewerSim::Views() const {
    std::lock_guard lock(mutex_);
    return views_;
}

int AdViewerSim::VisibleViews(std::string_view network, std::string_view format) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(views_.begin(), views_.end(), [&](const View& v) {
        return v.visible && v.network == network && v.format == format;
    }));
}

AdViewerSim::ShowResult AdViewerSim::Show(const std::string& network, const std::string& format,
                                          const std::string& adUnitId, bool rewarded,
                                          std::function<void(bool watched)> onEnd) {
    // The user's choice is the one set when the ad is asked for, as with the networks' loads.
    const SimSettings& settings = Settings();
    ViewerOutcome outcome = DrawViewer(settings);
    double seconds = std::max(0.0, settings.viewerSeconds);
    uint64_t show = 0;
    {
        std::lock_guard lock(mutex_);
        // Busy is tested before the drawn failure. Both returns leave the slot, the counters and
        // the show number as they were, and onEnd is dropped uncalled.
        if (current_) return ShowResult::Busy;
        if (outcome == ViewerOutcome::Fail) return ShowResult::Failed;
        current_ = FullScreen{network, format, adUnitId, rewarded, Now() + seconds, outcome};
        onEnd_ = std::move(onEnd);
        // Both timers carry this number. If show 1 is closed early and show 2 goes up, the timer
        // of show 1 finds 1 against 2 and leaves the new ad alone.
        show = ++showId_;
        ++shown_;
    }
    // Its time runs on the real-time clock, which goes on while the game is covered; the end comes
    // on the network's own thread, as a device's activity finishing does.
    std::weak_ptr<int> life = life_;
    if (DrawBackgrounded()) {
        // The app goes to the background halfway and comes back: the ad is gone, with no close event.
        After(
            seconds / 2,
            [this, life, show] {
                // life_ dies with the viewer, so a timer that fires after that returns before it
                // touches a member.
                if (!life.lock()) return;
                std::lock_guard lock(mutex_);
                if (!current_ || show != showId_) return;
                current_.reset();
                onEnd_ = nullptr;
                ++dismissed_;
                ++gone_;
            },
            Delivery::Worker);
        return ShowResult::Shown;
    }
    After(
        seconds,
        [this, life, show, outcome] {
            // An outcome other than Watch also stays up for the full time and then reports false.
            if (life.lock()) End(show, outcome == ViewerOutcome::Watch);
        },
        Delivery::Worker);
    return ShowResult::Shown;
}

// Clears the slot and takes the callback under the lock, then runs it unlocked, so onEnd can call
// Show or Covers without a deadlock. The number test lets one caller through per show, so the
// callback runs at most once.
void AdViewerSim::End(uint64_t show, bool watched) {
    std::function<void(bool)> onEnd;
    {
        std::lock_guard lock(mutex_);
        if (!current_ || show != showId_) return;  // closed or dismissed before its time was up
        current_.reset();
        ++gone_;
        onEnd = std::move(onEnd_);
        onEnd_ = nullptr;
    }
    if (onEnd) onEnd(watched);
}

bool AdViewerSim::Close() {
    uint64_t show = 0;
    {
        std::lock_guard lock(mutex_);
        if (!current_) return false;
        show = showId_;
    }
    // The lock was released above, so the timer may have ended this ad already; End then finds the
    // slot empty or a newer number and does nothing.
    End(show, false);
    return true;
}

bool AdViewerSim::Dismiss() {
    std::lock_guard lock(mutex_);
    if (!current_) return false;
    current_.reset();
    onEnd_ = nullptr;
    ++dismissed_;
    ++gone_;
    return true;
}

bool AdViewerSim::Covers() const {
    std::lock_guard lock(mutex_);
    return current_.has_value();
}

std::optional<AdViewerSim::FullScreen> AdViewerSim::Current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

double AdViewerSim::TimeLeft() const {
    std::lock_guard lock(mutex_);
    // Past its end time an ad stays in the slot until its timer runs; the clamp keeps that reading
    // at 0.
    return current_ ? std::max(0.0, current_->endsAt - Now()) : 0.0;
}

int AdViewerSim::fullScreenShown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

int AdViewerSim::dismissed() const {
    std::lock_guard lock(mutex_);
    return dismissed_;
}

void AdViewerSim::Asked(const std::string& network, const std::string& format) {
    std::lock_guard lock(mutex_);
    ++asked_;
    if (current_)
        askedOverAnAd_.push_back(network + " " + format + " over " + current_->network + " " + current_->format);
}

int AdViewerSim::showsAsked() const {
    std::lock_guard lock(mutex_);
    return asked_;
}

int AdViewerSim::showsAskedOverAnAd() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(askedOverAnAd_.size());
}

std::vector<std::string> AdViewerSim::AskedOverAnAd() const {
    std::lock_guard lock(mutex_);
    return askedOverAnAd_;
}

int AdViewerSim::fullScreenUp() const {
    std::lock_guard lock(mutex_);
    // With 3 put up and 2 gone this gives 1. Every path that empties the slot must add to gone_,
    // or the count stays high.
    return shown_ - gone_;
}

// Each getter captures this and takes the lock when it is read, so two properties read one after
// the other can come from different moments.
void AdViewerSim::Inspect(Engine::Inspector& in) {
    in.Property("showing", [this] { return Covers(); });
    in.Property("network", [this] {
        auto c = Current();
        return c ? c->network : std::string();
    });
    in.Property("format", [this] {
        auto c = Current();
        return c ? c->format : std::string();
    });
    in.Property("adUnit", [this] {
        auto c = Current();
        return c ? c->adUnitId : std::string();
    });
    in.Property("rewarded", [this] {
        auto c = Current();
        return c && c->rewarded;
    });
    in.Property("timeLeft", [this] { return TimeLeft(); });
    in.Property("shown", [this] { return fullScreenShown(); });
    in.Property("dismissed", [this] { return dismissed(); });
    in.Property("asked", [this] { return showsAsked(); });
    in.Property("askedOverAnAd", [this] { return showsAskedOverAnAd(); });
    // Visible views per network and format: "AdViewer.directBanners", "AdViewer.mediationMRecs".
    in.Property("directBanners", [this] { return VisibleViews("direct", "banner"); });
    in.Property("directMRecs", [this] { return VisibleViews("direct", "mrec"); });
    in.Property("mediationBanners", [this] { return VisibleViews("mediation", "banner"); });
    in.Property("mediationMRecs", [this] { return VisibleViews("mediation", "mrec"); });
    in.Property("views", [this] { return static_cast<int>(Views().size()); });
    // Where the last-made visible banner of each network sits ("BottomCenter", "Bottom", "12,40").
    auto positionOf = [this](std::string network) {
        return [this, network] {
            std::string at;
            // Views come in the order they were added and the loop runs to the end, so the last
            // match wins; with none the text is empty. The casts drop fractions: 12.7 and 40.2
            // read "12,40".
            for (const View& v : Views())
                if (v.network == network && v.visible)
                    at = v.point ? std::to_string(static_cast<int>(v.point->first)) + "," +
                                       std::to_string(static_cast<int>(v.point->second))
                                 : v.anchor;
            return at;
        };
    };
    in.Property("directPosition", positionOf("direct"));
    in.Property("mediationPosition", positionOf("mediation"));
    in.Operation("Close", [this] {
        if (!Close()) throw OperationRefused("no full-screen ad is on the screen");
    });
}

}  // namespace Sim
