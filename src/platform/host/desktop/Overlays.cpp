#include "platform/host/desktop/Overlays.h"

#include <algorithm>
#include <cmath>

#include "platform/sim/AdViewerSim.h"
#include "platform/sim/ConsentKitSim.h"
#include "platform/sim/SimulatedAndroid.h"

namespace Engine::Desktop {

namespace {

constexpr Color kScrim{0.f, 0.f, 0.f, 0.45f};
constexpr Color kCard{0.98f, 0.98f, 0.98f, 1.f};
constexpr Color kTitle{0.10f, 0.10f, 0.12f, 1.f};
constexpr Color kMessage{0.30f, 0.30f, 0.34f, 1.f};
constexpr Color kAccent{0.10f, 0.45f, 0.85f, 1.f};
constexpr Color kToastBack{0.20f, 0.20f, 0.22f, 0.92f};
constexpr Color kQuietButton{0.90f, 0.92f, 0.96f, 1.f};
constexpr Color kAdFrame{0.45f, 0.46f, 0.52f, 1.f};
constexpr Color kAdFace{0.97f, 0.96f, 0.92f, 1.f};
constexpr Color kAdText{0.25f, 0.26f, 0.32f, 1.f};
constexpr Color kCover{0.10f, 0.11f, 0.15f, 1.f};
constexpr Color kCoverText{0.78f, 0.80f, 0.86f, 1.f};
constexpr Color kCountdownBack{0.24f, 0.25f, 0.30f, 1.f};

// A network's full-screen format as the cover names it.
std::string KindOf(const std::string& format, const std::string& network) {
    std::string kind = format == "interstitial"           ? "Interstitial"
                       : format == "rewarded"             ? "Rewarded video"
                       : format == "rewardedinterstitial" ? "Rewarded interstitial"
                       : format == "appopen"              ? "App open ad"
                                                          : format;
    return kind + " from the " + network + " network";
}

// What the consent form says above its buttons, a line each.
constexpr const char* kConsentTitle = "Tesslin asks for your consent";
constexpr const char* kConsentLines[] = {
    "to use your personal data for:",    "- personalised ads and content,",   "- ad and content measurement,",
    "- audience research and services.", "You can change your choice later.",
};

}  // namespace

void Overlays::Watch(Sim::SimulatedAndroid* android, Sim::ConsentKitSim* consent, Sim::AdViewerSim* ads) {
    android_ = android;
    consent_ = consent;
    ads_ = ads;
    toastsSeen_ = android ? android->toasts.size() : 0;
    waiting_.clear();
    showing_.reset();
}

void Overlays::Update(double realtime) {
    now_ = realtime;
    if (android_) {
        const std::vector<std::string>& toasts = android_->toasts;
        for (std::size_t i = toastsSeen_; i < toasts.size(); ++i)
            waiting_.push_back({toasts[i], i < android_->toastDurations.size() ? android_->toastDurations[i] : 0});
        toastsSeen_ = toasts.size();
    }
    // Android shows one toast at a time, each for its length, in the order they were asked for.
    if (showing_ && now_ >= showing_->until) showing_.reset();
    if (!showing_ && !waiting_.empty()) {
        const Waiting next = waiting_.front();
        waiting_.erase(waiting_.begin());
        showing_ = Toast{next.text, now_ + (next.duration == Android::LENGTH_LONG ? kLongToast : kShortToast)};
    }
}

bool Overlays::dialogShown() const { return android_ && android_->DialogOpen(); }
bool Overlays::consentFormShown() const { return consent_ && consent_->FormShowing(); }
bool Overlays::adCoverShown() const { return ads_ && ads_->Covers(); }

std::vector<Overlays::AdViewPlace> Overlays::AdViewsLayout(int width, int height) const {
    std::vector<AdViewPlace> places;
    if (!ads_) return places;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float dp = w / kScreenDp;
    for (const Sim::AdViewerSim::View& view : ads_->Views()) {
        if (!view.visible || !view.loaded) continue;
        // A width of its own, else the screen's (an adaptive banner); the standard heights.
        const float vw = view.width > 0 ? static_cast<float>(view.width) * dp : w;
        const float vh = static_cast<float>(view.height > 0 ? view.height : view.format == "mrec" ? 250 : 50) * dp;
        Rect place{0.f, 0.f, vw, vh};
        if (view.point) {
            // Its top-left corner, in dp from the screen's top-left.
            place.x = view.point->first * dp;
            place.y = h - view.point->second * dp - vh;
        } else {
            // "Top", "TopCenter", "BottomLeft", "Centered", "CenterRight", …
            const std::string& a = view.anchor;
            place.x = a.find("Left") != std::string::npos    ? 0.f
                      : a.find("Right") != std::string::npos ? w - vw
                                                             : (w - vw) * 0.5f;
            place.y = a.rfind("Top", 0) == 0 ? h - vh : a.rfind("Bottom", 0) == 0 ? 0.f : (h - vh) * 0.5f;
        }
        places.push_back({view.network, view.format, place});
    }
    return places;
}

std::optional<Overlays::CoverLayout> Overlays::AdCoverLayout(int width, int height) const {
    if (!ads_) return std::nullopt;
    const std::optional<Sim::AdViewerSim::FullScreen> ad = ads_->Current();
    if (!ad) return std::nullopt;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float unit = std::min(w / 27.f, h / 48.f);
    CoverLayout layout;
    layout.card = {0.f, 0.f, w, h};
    layout.title = {unit, h * 0.5f, w - 2.f * unit, unit * 3.f};
    layout.message = {unit, h * 0.5f - unit * 2.2f, w - 2.f * unit, unit * 1.4f};
    // The close button in the top right corner, the seconds left in the top left, as ads have them.
    const float button = unit * 2.4f, margin = unit * 0.8f;
    layout.buttons.push_back({kClose, Rect{w - margin - button, h - margin - button, button, button}});
    layout.countdown = {margin, h - margin - button, unit * 9.f, button};
    layout.kind = KindOf(ad->format, ad->network);
    layout.secondsLeft = static_cast<int>(std::ceil(ads_->TimeLeft() - 1e-6));
    layout.rewarded = ad->rewarded;
    return layout;
}

std::optional<Overlays::DialogLayout> Overlays::Layout(int width, int height) const {
    if (!android_ || !android_->DialogOpen()) return std::nullopt;
    const Android::AlertDialog& d = *android_->dialog;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // A phone's alert: most of the width, in the middle of the screen, the buttons at its bottom
    // right with the positive one last.
    const float unit = w / 27.f;  // 20 px on a 540 px wide screen
    const float cardW = w * 0.84f, cardH = unit * 9.f;
    DialogLayout layout;
    layout.card = {(w - cardW) * 0.5f, (h - cardH) * 0.5f, cardW, cardH};
    const Rect& c = layout.card;
    layout.title = {c.x + unit * 1.2f, c.yMax() - unit * 2.6f, cardW - unit * 2.4f, unit * 1.6f};
    layout.message = {c.x + unit * 1.2f, c.yMax() - unit * 5.2f, cardW - unit * 2.4f, unit * 2.2f};
    float right = c.xMax() - unit * 0.8f;
    const float buttonW = unit * 6.f, buttonH = unit * 2.2f, bottom = c.y + unit * 0.8f;
    std::vector<std::pair<std::string, Rect>> buttons;
    for (const auto* button : {&d.positive, &d.negative}) {
        if (!*button) continue;
        buttons.push_back({(*button)->text, Rect{right - buttonW, bottom, buttonW, buttonH}});
        right -= buttonW + unit * 0.5f;
    }
    layout.buttons.assign(buttons.rbegin(), buttons.rend());
    return layout;
}

std::optional<Overlays::DialogLayout> Overlays::ConsentLayout(int width, int height) const {
    if (!consentFormShown()) return std::nullopt;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Its text fits a squat window too.
    const float unit = std::min(w / 27.f, h / 48.f);
    // Most of the screen, as a consent platform's form is, its answers as wide buttons at the
    // bottom with consenting on top.
    DialogLayout layout;
    layout.card = {w * 0.06f, h * 0.2f, w * 0.88f, h * 0.6f};
    const Rect& c = layout.card;
    const float inner = c.width - 2.f * unit;
    layout.title = {c.x + unit, c.yMax() - unit * 3.f, inner, unit * 1.6f};
    layout.message = {c.x + unit, c.yMax() - unit * 5.f, inner, unit * 1.2f};
    const float buttonH = unit * 2.4f;
    layout.buttons.push_back({kConsent, Rect{c.x + unit, c.y + unit * 1.2f + buttonH + unit * 0.6f, inner, buttonH}});
    layout.buttons.push_back({kDoNotConsent, Rect{c.x + unit, c.y + unit * 1.2f, inner, buttonH}});
    return layout;
}

bool Overlays::Press(Vector2 pointer, int width, int height) {
    if (auto cover = AdCoverLayout(width, height)) {
        // The ad has the whole screen; its close button closes it as the user would.
        if (cover->buttons.front().second.Contains(pointer)) ads_->Close();
        return true;
    }
    if (auto form = ConsentLayout(width, height)) {
        // Modal as the dialog: a press beside the answers goes nowhere.
        for (const auto& [text, place] : form->buttons)
            if (place.Contains(pointer)) {
                consent_->AnswerNow(text == kConsent ? Sim::ConsentKitSim::ScreenAnswer::Consent
                                                     : Sim::ConsentKitSim::ScreenAnswer::DoNotConsent);
                break;
            }
        return true;
    }
    auto layout = Layout(width, height);
    if (!layout) return false;
    for (const auto& [text, place] : layout->buttons)
        if (place.Contains(pointer)) {
            android_->PressDialogButton(text);
            break;
        }
    // Modal: a press beside the buttons goes nowhere (a dialog that is not cancelable stays up;
    // the layer's dialogs give no cancel listener, so a cancelable one waits for its buttons too).
    return true;
}

void Overlays::Draw(OverlayPainter& painter, int width, int height) const {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float unit = w / 27.f;
    // The ad views sit over the game, under everything the device shows.
    for (const AdViewPlace& view : AdViewsLayout(width, height)) {
        const Rect& r = view.place;
        const float edge = std::max(1.f, unit * 0.1f);
        painter.Fill(r, kAdFrame);
        painter.Fill({r.x + edge, r.y + edge, r.width - 2.f * edge, r.height - 2.f * edge}, kAdFace);
        const std::string what = "(" + view.network + (view.format == "mrec" ? " MREC)" : " banner)");
        if (view.format == "mrec") {
            painter.Label(kAdTitle, {r.x, r.center().y, r.width, r.height * 0.16f}, kAdText, true);
            painter.Label(what, {r.x, r.center().y - r.height * 0.16f, r.width, r.height * 0.1f}, kAdText, true);
        } else {
            painter.Label(std::string(kAdTitle) + " " + what,
                          {r.x + edge * 4.f, r.y + r.height * 0.25f, r.width - edge * 8.f, r.height * 0.5f}, kAdText,
                          true);
        }
    }
    if (auto layout = Layout(width, height)) {
        const Android::AlertDialog& d = *android_->dialog;
        painter.Fill({0.f, 0.f, w, h}, kScrim);
        painter.Fill(layout->card, kCard);
        painter.Label(d.title, layout->title, kTitle, /*centred=*/false);
        painter.Label(d.message, layout->message, kMessage, /*centred=*/false);
        for (const auto& [text, place] : layout->buttons)
            painter.Label(text, place, kAccent, /*centred=*/true);
    }
    if (auto form = ConsentLayout(width, height)) {
        painter.Fill({0.f, 0.f, w, h}, kScrim);
        painter.Fill(form->card, kCard);
        painter.Label(kConsentTitle, form->title, kTitle, false);
        Rect line = form->message;
        for (const char* text : kConsentLines) {
            painter.Label(text, line, kMessage, false);
            line.y -= line.height * 1.5f;
        }
        for (const auto& [text, place] : form->buttons) {
            const bool consent = text == kConsent;
            painter.Fill(place, consent ? kAccent : kQuietButton);
            const Rect label{place.x, place.y + place.height * 0.2f, place.width, place.height * 0.6f};
            painter.Label(text, label, consent ? Color::white() : kAccent, true);
        }
    }
    if (auto cover = AdCoverLayout(width, height)) {
        // The ad has the whole screen: nothing of the game shows.
        painter.Fill(cover->card, kCover);
        painter.Label(kAdTitle, cover->title, Color::white(), true);
        painter.Label(cover->kind, cover->message, kCoverText, true);
        const std::string left = std::to_string(std::max(0, cover->secondsLeft)) + " s";
        painter.Fill(cover->countdown, kCountdownBack);
        const Rect& c = cover->countdown;
        painter.Label(cover->rewarded ? "Reward in " + left : left,
                      {c.x + unit * 0.4f, c.y + c.height * 0.2f, c.width - unit * 0.8f, c.height * 0.6f},
                      Color::white(), true);
        const Rect& close = cover->buttons.front().second;
        painter.Fill(close, kQuietButton);
        painter.Label(kClose, {close.x, close.y + close.height * 0.15f, close.width, close.height * 0.7f}, kTitle,
                      true);
    }
    if (showing_) {
        // Near the bottom, as wide as its text.
        const float textH = unit * 1.3f;
        const float textW = std::min(painter.Measure(showing_->text, textH), w * 0.8f);
        const Rect back{(w - textW) * 0.5f - unit, h * 0.12f, textW + 2.f * unit, textH + unit};
        painter.Fill(back, kToastBack);
        painter.Label(showing_->text, {back.x + unit, back.y + unit * 0.5f, textW, textH}, Color::white(), true);
    }
}

}  // namespace Engine::Desktop
