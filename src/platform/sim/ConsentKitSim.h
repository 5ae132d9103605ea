#pragma once
// The consent kit without a device. Where it places the device, what its form answers and when,
// whether the form loads and how the information update ends follow the settings (`sim consent …`,
// `sim start consent …`), read when it acts. Answers come later on the simulated clock and, unless
// the app asked for main-thread delivery, on a worker thread, as the real kit's do.
//
// The kit keeps what it learnt in the device's default shared preferences, as a consent platform
// does: its own status, and on a dismissed form the IAB TCF keys (IABTCF_gdprApplies,
// IABTCF_PurposeConsents, IABTCF_TCString with a core string for the answer, and the rest of that
// family). A form shown stays on screen until its answer comes: the simulated user's after the
// settings' time, or one given on the screen (the desktop's buttons), whichever is first.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/sdk/ConsentKit.h"

namespace Engine {
class PrefsStore;
}

namespace Sim {

class ConsentKitSim : public Sdk::ConsentKit {
public:
    // How long the kit takes to answer, on the simulated clock.
    static constexpr double kUpdateSeconds = 0.8;
    static constexpr double kLoadSeconds = 0.4;
    // On a bad network the update can take up to about a minute; tests set it.
    double updateSeconds = kUpdateSeconds;
    // The kit's own key beside the IAB ones.
    static constexpr const char* kStatusKey = "UMP_consentStatus";

    // `deviceId` is the device's identifier, which a test device must be listed by for the debug
    // geography to apply.
    explicit ConsentKitSim(std::function<std::string()> deviceId = {});
    ~ConsentKitSim() override;

    void RaiseEventsOnMainThread(bool value) override { mainThread_ = value; }
    void Update(const Sdk::ConsentRequestParameters& parameters, Sdk::ConsentCallback onUpdated) override;
    Sdk::ConsentStatusKind Status() const override { return status_.load(); }
    bool IsConsentFormAvailable() const override { return formAvailable_.load(); }
    void LoadForm(Sdk::ConsentFormCallback onLoaded) override;
    void Reset() override;

    // A form is on screen now (the desktop host draws it; checks read it).
    bool FormShowing() const { return formShowing_.load(); }
    int formsShown() const { return formsShown_.load(); }

    // The two answers a user gives on the form's screen: every purpose, or none.
    enum class ScreenAnswer { Consent, DoNotConsent };
    // The policy's purposes, which a screen answer covers.
    static constexpr std::size_t kPurposes = 11;
    // The user answers the form on the screen now: it leaves the screen at once, the simulated
    // user's timed answer is dropped, and the answer is written and the form's dismissal reported
    // as a timed answer's are (at the next frame point, on the thread the app asked for). False
    // when no form is waiting for an answer.
    bool AnswerNow(ScreenAnswer answer);

    // The keys a dismissed form writes for `answer` (purpose n at index n-1) with GDPR applying.
    static void WriteAnswer(Engine::PrefsStore& prefs, const std::string& answer, double realtime);

private:
    class Form;
    // A form on screen: answered once, by the timer or from the screen.
    struct Shown {
        Sdk::ConsentCallback onDismissed;
        std::atomic<bool> answered{false};
    };
    void Answer(std::function<void()> work, double seconds);
    void Dismiss(const std::shared_ptr<Shown>& shown, const std::string& answer, double realtime);

    std::function<std::string()> deviceId_;
    std::atomic<bool> mainThread_{false};
    std::atomic<Sdk::ConsentStatusKind> status_{Sdk::ConsentStatusKind::Unknown};
    std::atomic<bool> formAvailable_{false};
    std::atomic<bool> formShowing_{false};
    std::atomic<int> formsShown_{0};
    // The form on screen now; the timer's worker and the screen both reach it.
    std::mutex shownMutex_;
    std::shared_ptr<Shown> shown_;
    // Work scheduled on the clock holds this weakly: a kit gone with its launch answers nothing.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Sim
