/*
 * Plays the consent flow in steps: Update decides the region and whether a form can be had,
 * LoadForm hands out a Form, and its Show leads to Dismiss, which writes the answer and calls
 * back. Failures are drawn during the call itself, while results come later through Answer, on the
 * main thread or a worker. A shown form can be answered by its timer or by AnswerNow, and a flag
 * shared by both lets just one through.
 */
#include "platform/sim/ConsentKitSim.h"

#include <cctype>
#include <stdexcept>
#include <utility>

#include "platform/android/DefaultSharedPreferences.h"
#include "platform/engine/Runtime.h"
#include "platform/sdk/TcString.h"
#include "platform/sim/FaultProfile.h"
#include "platform/sim/SdkThreads.h"
#include "platform/sim/SimSettings.h"

namespace Sim {

namespace {

// What the kit writes as itself into the consent string and the CMP keys.
constexpr int kCmpId = 300;
constexpr int kCmpVersion = 2;
constexpr int kPolicyVersion = 4;
constexpr int kVendorListVersion = 100;
// The ad network's own vendor id in the global vendor list.
constexpr int kAdNetworkVendor = 755;
// Purposes that a vendor may also rest on legitimate interest for.
constexpr int kLegitimateInterestPurposes[] = {2, 7, 8, 9, 10, 11};
// 2026-01-01 00:00 UTC in deciseconds: the simulated device's clock starts there.
constexpr int64_t kClockBase = 17672256000;

double Now() { return Engine::Runtime::HasCurrent() ? Engine::Runtime::Current().clock.realtime : 0.0; }

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Vendor 1 is the first character. Vendor 755 with a maximum of 755 gives 754 zeros and a one; an
// empty list gives all zeros, and ids outside 1 to the maximum are skipped.
std::string VendorBits(const std::vector<int>& vendors, int maxVendorId) {
    std::string bits(static_cast<std::size_t>(maxVendorId), '0');
    for (int id : vendors)
        if (id >= 1 && id <= maxVendorId) bits[static_cast<std::size_t>(id - 1)] = '1';
    return bits;
}

}  // namespace

// A handle on the kit that keeps no record of having been shown. The kit pointer is plain, so
// life_ is checked first; once the kit is gone, Show returns without calling onDismissed.
class ConsentKitSim::Form : public Sdk::ConsentForm {
public:
    Form(ConsentKitSim* kit, std::weak_ptr<int> life) : kit_(kit), life_(std::move(life)) {}

    void Show(Sdk::ConsentCallback onDismissed) override {
        if (!life_.lock()) return;
        // exchange sets the flag and returns the old value in one step, so of two simultaneous
        // shows just one goes on. The other gets its error through Answer and does not add to
        // formsShown_.
        if (kit_->formShowing_.exchange(true)) {
            kit_->Answer(
                [onDismissed] {
                    onDismissed(Sdk::FormError{3, "The consent form is already on screen."});
                },
                0.0);
            return;
        }
        ++kit_->formsShown_;
        auto shown = std::make_shared<Shown>();
        shown->onDismissed = std::move(onDismissed);
        {
            std::lock_guard lock(kit_->shownMutex_);
            kit_->shown_ = shown;
        }
        // The user takes this long from the moment the form shows; it stays up until then, unless
        // answered on the screen first.
        double after = std::max(0.0, static_cast<double>(Settings().consentAnswerAfter));
        // The planned moment is fixed here, so the day written into the consent string does not
        // depend on how late the timer runs: shown at 100 with 5 seconds to answer, it is 105.
        double due = Now() + after;
        ConsentKitSim* kit = kit_;
        kit_->Answer(
            [kit, shown, due] {
                // The answer setting is read when the time is up, so a change made while the form
                // shows still counts.
                if (!shown->answered.exchange(true)) kit->Dismiss(shown, Settings().consentAnswer, due);
            },
            after);
    }

private:
    ConsentKitSim* kit_;
    std::weak_ptr<int> life_;
};

ConsentKitSim::ConsentKitSim(std::function<std::string()> deviceId) : deviceId_(std::move(deviceId)) {}
ConsentKitSim::~ConsentKitSim() = default;

void ConsentKitSim::Answer(std::function<void()> work, double seconds) {
    std::weak_ptr<int> life = life_;
    After(
        seconds,
        [life, work = std::move(work)] {
            if (life.lock()) work();
        },
        mainThread_ ? Delivery::MainThread : Delivery::Worker);
}

void ConsentKitSim::Update(const Sdk::ConsentRequestParameters& parameters, Sdk::ConsentCallback onUpdated) {
    const SimSettings& settings = Settings();
    StartOutcome outcome = DrawStart(settings, "consent");
    if (outcome == StartOutcome::Throw) throw std::runtime_error("consent: the information update threw");
    // On some devices the update never answers.
    if (outcome == StartOutcome::Silent) return;

    bool eea = settings.consentRegion == "eea";
    // The override needs a debug geography, a device id source and this device in the list,
    // compared without regard to case. It works both ways: a value other than EEA puts the device
    // outside even when the setting says "eea".
    if (const auto& debug = parameters.consentDebugSettings;
        debug && debug->debugGeography != Sdk::DebugGeography::Disabled && deviceId_) {
        // The debug geography is for listed test devices only.
        std::string id = Upper(deviceId_());
        for (const std::string& listed : debug->testDeviceHashedIds)
            if (Upper(listed) == id) eea = debug->debugGeography == Sdk::DebugGeography::EEA;
    }
    bool failed = outcome == StartOutcome::Fail || !DrawNetwork(settings);
    Answer(
        [this, onUpdated = std::move(onUpdated), eea, failed] {
            // A failed update leaves the status, the form flag and the preferences as they were.
            if (failed) {
                onUpdated(Sdk::FormError{2, "Error making request: the consent server could not be reached."});
                return;
            }
            Engine::PrefsStore& prefs = Engine::DefaultSharedPreferences::Get();
            if (eea) {
                // An answer stored by Dismiss is found again here; any other stored value reads as
                // Required. The form is available in both cases, so a user who has answered can be
                // asked again.
                bool obtained = prefs.GetInt(kStatusKey, 0) == static_cast<int>(Sdk::ConsentStatusKind::Obtained);
                status_ = obtained ? Sdk::ConsentStatusKind::Obtained : Sdk::ConsentStatusKind::Required;
                formAvailable_ = true;
                prefs.SetInt("IABTCF_gdprApplies", 1);
            } else {
                status_ = Sdk::ConsentStatusKind::NotRequired;
                formAvailable_ = false;
                prefs.SetInt("IABTCF_gdprApplies", 0);
            }
            onUpdated(std::nullopt);
        },
        updateSeconds + DrawDelay());  // on a bad network the update can take long
}

void ConsentKitSim::LoadForm(Sdk::ConsentFormCallback onLoaded) {
    const SimSettings& settings = Settings();
    bool fails = DrawConsentFormFails(settings);
    bool network = DrawNetwork(settings);
    Answer(
        [this, onLoaded = std::move(onLoaded), fails, network] {
            // A network failure hides the other two errors. formAvailable_ is read now, not when
            // LoadForm was called, so an Update that finished in between counts.
            if (!network)
                onLoaded(nullptr, Sdk::FormError{2, "Error making request: the consent form could not be reached."});
            else if (fails)
                onLoaded(nullptr, Sdk::FormError{1, "Publisher misconfiguration: the consent form failed to load."});
            else if (!formAvailable_)
                onLoaded(nullptr, Sdk::FormError{3, "No available form can be built."});
            else
                onLoaded(std::make_shared<Form>(this, life_), std::nullopt);
        },
        kLoadSeconds);
}

bool ConsentKitSim::AnswerNow(ScreenAnswer answer) {
    std::shared_ptr<Shown> shown;
    {
        std::lock_guard lock(shownMutex_);
        shown = shown_;
    }
    // The exchange settles the race with the timer: whoever finds the flag unset answers. A false
    // return means no form, or one already answered.
    if (!shown || shown->answered.exchange(true)) return false;
    formShowing_ = false;
    const std::string purposes(kPurposes, answer == ScreenAnswer::Consent ? '1' : '0');
    const double now = Now();
    Answer([this, shown, purposes, now] { Dismiss(shown, purposes, now); }, 0.0);
    return true;
}

// Stores the answer and status and frees the screen before onDismissed runs, so the callback reads
// the new state and may show another form. Obtained means that the user answered: an answer of all
// zeros gets it as well.
void ConsentKitSim::Dismiss(const std::shared_ptr<Shown>& shown, const std::string& answer, double realtime) {
    Engine::PrefsStore& prefs = Engine::DefaultSharedPreferences::Get();
    WriteAnswer(prefs, answer, realtime);
    prefs.SetInt(kStatusKey, static_cast<int>(Sdk::ConsentStatusKind::Obtained));
    status_ = Sdk::ConsentStatusKind::Obtained;
    {
        // A form shown since (after a screen answer took this one off) stays on screen.
        std::lock_guard lock(shownMutex_);
        if (shown_ == shown) {
            shown_.reset();
            formShowing_ = false;
        }
    }
    shown->onDismissed(std::nullopt);
}

void ConsentKitSim::Reset() {
    // The store has no removal: the kit's keys are written back to their blank values.
    Engine::PrefsStore& prefs = Engine::DefaultSharedPreferences::Get();
    prefs.SetInt(kStatusKey, static_cast<int>(Sdk::ConsentStatusKind::Unknown));
    for (const char* key : {"IABTCF_TCString", "IABTCF_PurposeConsents", "IABTCF_PurposeLegitimateInterests",
                            "IABTCF_VendorConsents", "IABTCF_VendorLegitimateInterests"})
        prefs.SetString(key, "");
    status_ = Sdk::ConsentStatusKind::Unknown;
    formAvailable_ = false;
}

// answer holds one '0' or '1' per purpose, purpose 1 first. The same values go into the separate
// keys and into the encoded string, so the two must be changed together.
void ConsentKitSim::WriteAnswer(Engine::PrefsStore& prefs, const std::string& answer, double realtime) {
    Sdk::TcCore core;
    // Created and updated are kept to the day, as the policy asks of consent platforms.
    int64_t days = static_cast<int64_t>(std::max(0.0, realtime) / 86400.0);
    // One day is 864000 deciseconds. A realtime of 90000 seconds falls in day 1, so the stamp is
    // kClockBase + 864000.
    core.created = core.lastUpdated = kClockBase + days * 864000;
    core.cmpId = kCmpId;
    core.cmpVersion = kCmpVersion;
    core.consentScreen = 1;
    core.consentLanguage = "EN";
    core.vendorListVersion = kVendorListVersion;
    core.policyVersion = kPolicyVersion;
    core.purposeConsents = Sdk::PurposeBits(answer);
    // These bits ignore what the user chose. For an answer of 10 characters they are "0100001111":
    // purpose 11 falls past the end and is skipped.
    std::string legitimate(answer.size(), '0');
    for (int purpose : kLegitimateInterestPurposes)
        if (static_cast<std::size_t>(purpose) <= legitimate.size())
            legitimate[static_cast<std::size_t>(purpose - 1)] = '1';
    core.purposeLegitimateInterests = Sdk::PurposeBits(legitimate);
    core.publisherCountryCode = "AA";
    std::vector<int> vendors;
    // The vendor follows purpose 1 alone, for consent and legitimate interest alike. An empty or
    // refusing answer lists no vendor, and the vendor keys below then hold 755 zeros.
    if (!answer.empty() && answer[0] == '1') vendors.push_back(kAdNetworkVendor);
    core.vendorConsents = {kAdNetworkVendor, vendors};
    core.vendorLegitimateInterests = {kAdNetworkVendor, vendors};

    prefs.SetInt("IABTCF_CmpSdkID", kCmpId);
    prefs.SetInt("IABTCF_CmpSdkVersion", kCmpVersion);
    prefs.SetInt("IABTCF_PolicyVersion", kPolicyVersion);
    prefs.SetInt("IABTCF_gdprApplies", 1);
    prefs.SetString("IABTCF_PublisherCC", core.publisherCountryCode);
    prefs.SetInt("IABTCF_PurposeOneTreatment", 0);
    prefs.SetInt("IABTCF_UseNonStandardTexts", 0);
    prefs.SetString("IABTCF_SpecialFeaturesOptIns", "00");
    prefs.SetString("IABTCF_PurposeConsents", answer);
    prefs.SetString("IABTCF_PurposeLegitimateInterests", legitimate);
    prefs.SetString("IABTCF_VendorConsents", VendorBits(vendors, kAdNetworkVendor));
    prefs.SetString("IABTCF_VendorLegitimateInterests", VendorBits(vendors, kAdNetworkVendor));
    prefs.SetString("IABTCF_TCString", Sdk::EncodeTcCore(core));
}

}  // namespace Sim
