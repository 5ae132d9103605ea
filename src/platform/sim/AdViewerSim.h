#pragma once
// What is on the phone's screen besides the game: the banner and MREC views of both ad networks
// (where each sits and whether it is visible) and at most one full-screen ad at a time, with the
// time it has left. One viewer per launch, shared by both ad networks' simulators.
//
// It also plays the user in front of the screen: each full-screen show ends as the `viewer`
// setting says when it was asked for (`sim viewer watch|close|fail [for S]`). A shown ad covers
// the game until its time is up, until the user closes it (Close, the desktop's close button), or
// until the app goes to the background, which takes it away without a word to the app (Dismiss).
//
// The ad networks' workers and the main thread both touch it, so every member is guarded.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/SimSettings.h"

namespace Engine {
class Inspector;
}

namespace Sim {

class AdViewerSim {
public:
    // A banner or MREC view on the screen.
    struct View {
        int id = 0;
        std::string network;  // "direct" | "mediation"
        std::string format;   // "banner" | "mrec"
        std::string adUnitId;
        std::string anchor;                            // the named position, when placed at one
        std::optional<std::pair<float, float>> point;  // else its top-left corner (dp)
        int width = 0, height = 0;
        bool visible = false;
        bool loaded = false;  // an ad is in it (a view without one shows nothing)
    };

    // The full-screen ad on the screen.
    struct FullScreen {
        std::string network, format, adUnitId;
        bool rewarded = false;
        double endsAt = 0;  // real time at which it ends by itself
        ViewerOutcome outcome = ViewerOutcome::Watch;
    };

    enum class ShowResult {
        Shown,   // on the screen now; `onEnd` runs when it goes away by itself or is closed
        Failed,  // the viewer's setting makes it fail to show
        Busy,    // another full-screen ad is up
    };

    AdViewerSim();
    ~AdViewerSim();
    AdViewerSim(const AdViewerSim&) = delete;
    AdViewerSim& operator=(const AdViewerSim&) = delete;

    // ---- views
    int AddView(View view);  // returns its id
    void UpdateView(int id, const std::function<void(View&)>& change);
    void RemoveView(int id);
    std::optional<View> ViewOf(int id) const;
    std::vector<View> Views() const;
    int VisibleViews(std::string_view network, std::string_view format) const;

    // ---- the full-screen ad
    // Puts an ad on the screen as the `viewer` setting says. `onEnd(watched)` runs once, on an SDK
    // worker when its time is up (watched: the user saw it to the end) or on the caller's thread
    // from Close (never watched); never after Dismiss.
    ShowResult Show(const std::string& network, const std::string& format, const std::string& adUnitId, bool rewarded,
                    std::function<void(bool watched)> onEnd);
    // The user closes the ad early (no reward). False when none is up.
    bool Close();
    // The app went to the background: the ad is gone and its network says nothing about it.
    bool Dismiss();
    // Whether a full-screen ad covers the game now.
    bool Covers() const;
    std::optional<FullScreen> Current() const;
    double TimeLeft() const;  // 0 when none is up
    int fullScreenShown() const;
    int dismissed() const;

    // ---- what the app asked for
    // A network was asked to put a full-screen ad up, before it looks at whether it has one loaded
    // or the viewer takes it: every such ask is noted here, whatever comes of it. One asked for
    // while another ad is on the screen is kept, as "<network> <format> over <network> <format>":
    // an app must never ask for that.
    void Asked(const std::string& network, const std::string& format);
    int showsAsked() const;
    int showsAskedOverAnAd() const;
    std::vector<std::string> AskedOverAnAd() const;
    // Full-screen ads put up and not yet gone (ended, closed or taken away): the screen holds one
    // at most, so this is 0 or 1 unless a second was ever put up over the first.
    int fullScreenUp() const;

    // "AdViewer.showing", "AdViewer.format", "AdViewer.directBanners", … and `call AdViewer.Close`.
    void Inspect(Engine::Inspector& in);

private:
    void End(uint64_t show, bool watched);

    mutable std::mutex mutex_;
    std::vector<View> views_;
    int nextViewId_ = 1;
    std::optional<FullScreen> current_;
    std::function<void(bool)> onEnd_;
    uint64_t showId_ = 0;
    int shown_ = 0, dismissed_ = 0;
    int gone_ = 0;  // shows put up that have left the screen
    int asked_ = 0;
    std::vector<std::string> askedOverAnAd_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Sim
