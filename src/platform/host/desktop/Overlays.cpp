#include "platform/host/desktop/Overlays.h"

#include <algorithm>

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

// What the consent form says above its buttons, a line each.
constexpr const char* kConsentTitle = "Tesslin asks for your consent";
constexpr const char* kConsentLines[] = {
    "to use your personal data for:",    "- personalised ads and content,",   "- ad and content measurement,",
    "- audience research and services.", "You can change your choice later.",
};

}  // namespace

void Overlays::Watch(Sim::SimulatedAndroid* android, Sim::ConsentKitSim* consent) {
    android_ = android;
    consent_ = consent;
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
