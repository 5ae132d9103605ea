/*
 * Runs the consent step as a chain of asynchronous kit calls: an update, then a form load, then
 * the form itself, with each answer handler starting the next call. Two pieces of shared state
 * steer the chain: the start-up sequence's GDPRInitialization status, which every outcome is
 * written to, and IsTimedOut, which makes late answers stop. A time-out is started before the kit
 * is asked, so silence from the kit also ends the step. After the form is answered, the stored
 * purpose text becomes a one-character decision that is kept here and copied to AnalyticsManager,
 * and a further form is loaded.
 */
#include "adapters/GDPRConsentHandler.h"

#include <cctype>
#include <utility>

#include "adapters/AnalyticsManager.h"
#include "mediation/PluginsInitializerScript.h"
#include "mediation/Print.h"
#include "mediation/RequestTimeOut.h"
#include "mediation/SDKManager.h"
#include "platform/android/AndroidBridge.h"
#include "platform/android/DefaultSharedPreferences.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Services.h"

namespace QuorvelMediation {

using namespace Engine;

namespace {

Sdk::ConsentKit* Kit() { return Services::Current().consentKit; }

// The consent plug-in's start status, PluginsInitializerScript's GDPRInitialization.
InitializationProcess* StatusField() {
    // Both links are checked because the facade or its start-up sequence may be absent. Callers
    // get null then: SetStatus writes nothing and PluginStatus reads None.
    if (!SDKManager::Instance || !SDKManager::Instance->pluginsInitializerScript) return nullptr;
    return &SDKManager::Instance->pluginsInitializerScript->GDPRInitialization;
}

void SetStatus(InitializationProcess value) {
    if (InitializationProcess* status = StatusField()) *status = value;
}

std::string StatusName() { return Kit() ? Sdk::NameOf(Kit()->Status()) : Sdk::NameOf(Sdk::ConsentStatusKind::Unknown); }

// '\0' is the value ispersonlizd holds before any decision, so it is printed as empty text instead
// of a NUL character.
std::string CharText(char c) { return c == '\0' ? std::string() : std::string(1, c); }

// The kit was asked for main-thread delivery; should an answer come from elsewhere all the same,
// it is handed to the main thread rather than touching the handler from a worker. The handle is
// shared so that passing the answer on copies no engine handle off the main thread.
template <typename Fn>
auto OnMainThread(GDPRConsentHandler* handler, Fn fn) {
    auto self = std::make_shared<Ref<GDPRConsentHandler>>(handler);
    return [self, fn = std::move(fn)](auto&&... args) {
        // The arguments are captured by value, since a posted answer runs after the kit's callback
        // has returned and references into it would dangle. The lambda is mutable so that they can
        // be moved on into fn.
        auto run = [self, fn, ... args = std::forward<decltype(args)>(args)]() mutable {
            // An answer whose handler handle has become empty in the meantime is dropped.
            if (*self) fn(**self, std::move(args)...);
        };
        // On the main thread the answer is handled before the kit's callback returns; from
        // elsewhere it waits for its turn in the main-thread queue.
        if (MainThread::IsCurrent())
            run();
        else
            MainThread::Post(std::move(run));
    };
}

}  // namespace

InitializationProcess GDPRConsentHandler::PluginStatus() {
    InitializationProcess* status = StatusField();
    return status ? *status : InitializationProcess::None;
}

int GDPRConsentHandler::ConsentWasGatheredAndSent() { return PlayerPrefs::GetInt(kConsentWasGatheredAndSent, 0); }
void GDPRConsentHandler::SetConsentWasGatheredAndSent(int value) {
    PlayerPrefs::SetInt(kConsentWasGatheredAndSent, value);
}

void GDPRConsentHandler::StartGDPRConsentInitialization() {
    // Both flags are cleared for a repeated start. A left-over IsTimedOut would make the answer
    // handlers return early, and a left-over DialogueWasLoadedAndShown would disarm the new
    // time-out.
    IsTimedOut = false;
    DialogueWasLoadedAndShown = false;
    // Without a network the step fails at once: no time-out is started and the kit is not asked.
    if (Android::Current().InternetReachability() == Android::NetworkReachability::NotReachable) {
        SetStatus(InitializationProcess::Failed);
        return;
    }
    GetGDPRStatus();
}

void GDPRConsentHandler::GetGDPRStatus() {
    Print::Message({Print::GDPRTag, "Getting Status..."});
    // The status has to be InProgress before the time-out is started, because the time-out acts
    // only on that value.
    SetStatus(InitializationProcess::InProgress);
    Ref<GDPRConsentHandler> self(this);
    // The time-out changes something only while the step is still open. If the kit has answered
    // and the status is Failed or Successfull, it runs out without effect.
    auto onTimeOut = [self] {
        if (!self) return;
        GDPRConsentHandler& handler = *self.Get();
        // Once a form is on screen the user may take as long as they like.
        if (PluginStatus() == InitializationProcess::InProgress && !handler.DialogueWasLoadedAndShown) {
            SetStatus(InitializationProcess::Failed);
            handler.IsTimedOut = true;
            Print::Message({Print::GDPRTag, "IsTimedOut"});
        }
    };
    // The facade makes the layer's time-outs; without one the step still gets its time-out, or a
    // kit that never answers would hold start-up for good.
    if (SDKManager* sdk = SDKManager::Instance.Get())
        sdk->StartRequestTimeOut(kTimeOutName, static_cast<int>(kTimeOutSeconds), onTimeOut);
    else
        RequestTimeOut::StartNew(kTimeOutName, static_cast<int>(kTimeOutSeconds), onTimeOut);
    Sdk::ConsentKit* kit = Kit();
    if (!kit) return;  // no kit on this device: the time-out ends the step
    // Requested before Update, so that the kit already knows the delivery thread when the first
    // answer is due.
    kit->RaiseEventsOnMainThread(true);
    auto onUpdated = OnMainThread(
        this, [](GDPRConsentHandler& h, std::optional<Sdk::FormError> error) { h.OnConsentInfoUpdated(error); });

    if (SDKManager::Instance && SDKManager::Instance->InTestingMode) {
        std::string id = Android::Current().DeviceUniqueIdentifier();
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char may hold.
        for (char& c : id)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Print::Message({Print::GDPRTag, "ID", id});
        Sdk::ConsentDebugSettings debug;
        debug.debugGeography = Sdk::DebugGeography::EEA;
        // The test branch differs from the normal request only in these debug settings; the answer
        // goes through the same onUpdated.
        debug.testDeviceHashedIds = {id};
        Sdk::ConsentRequestParameters request;
        request.tagForUnderAgeOfConsent = false;
        request.consentDebugSettings = debug;
        kit->Update(request, onUpdated);
        return;
    }
    Sdk::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    if (!IsTimedOut) kit->Update(request, onUpdated);
    Print::Message({Print::GDPRTag, "Update"});
}

void GDPRConsentHandler::OnConsentInfoUpdated(std::optional<Sdk::FormError> error) {
    Print::Message({Print::GDPRTag, "OnConsentInfoUpdated"});
    if (error) {
        SetStatus(InitializationProcess::Failed);
        Print::Message({Print::GDPRTag, error->message});
        return;
    }
    // The time-out has already written Failed, so a late answer must not carry the chain on to a
    // form.
    if (IsTimedOut) return;
    if (Kit() && Kit()->IsConsentFormAvailable()) {
        Print::Message({Print::GDPRTag, "Consent Form Is Available"});
        LoadConsentForm();
    } else {
        SetStatus(InitializationProcess::Failed);
        Print::Message({Print::GDPRTag, "Consent Form Is Not Available"});
    }
}

void GDPRConsentHandler::LoadConsentForm() {
    Print::Message({Print::GDPRTag, "LoadConsentForm"});
    if (IsTimedOut || !Kit()) return;
    Kit()->LoadForm(
        OnMainThread(this, [](GDPRConsentHandler& h, std::shared_ptr<Sdk::ConsentForm> form,
                              std::optional<Sdk::FormError> error) { h.OnLoadConsentForm(std::move(form), error); }));
}

void GDPRConsentHandler::OnLoadConsentForm(std::shared_ptr<Sdk::ConsentForm> consentForm,
                                           std::optional<Sdk::FormError> error) {
    Print::Message({Print::GDPRTag, "OnLoadConsentForm"});
    if (error) {
        SetStatus(InitializationProcess::Failed);
        Print::Message({Print::GDPRTag, error->message});
        return;
    }
    if (IsTimedOut) return;
    // Held in a member so that the form lives beyond this call while it is on screen. The next
    // loaded form replaces it.
    _consentForm = std::move(consentForm);
    if (Kit() && Kit()->Status() == Sdk::ConsentStatusKind::Required && _consentForm) {
        Print::Message({Print::GDPRTag, "Show"});
        // Set before Show, so that the time-out still running from GetGDPRStatus leaves the step
        // alone while the user reads the form.
        DialogueWasLoadedAndShown = true;
        _consentForm->Show(
            OnMainThread(this, [](GDPRConsentHandler& h, std::optional<Sdk::FormError> e) { h.OnShowForm(e); }));
        return;
    }
    // The chain normally ends here when the kit reports something other than Required. The load
    // that OnShowForm requests after an answered form comes through here too.
    Print::Message({Print::GDPRTag, "Consent Status", StatusName()});
    DialogueWasLoadedAndShown = false;
    SetStatus(InitializationProcess::Successfull);
}

void GDPRConsentHandler::OnShowForm(std::optional<Sdk::FormError> error) {
    if (error) {
        SetStatus(InitializationProcess::Failed);
        Print::Message({Print::GDPRTag, error->message});
        return;
    }
    SetStatus(InitializationProcess::Successfull);
    Print::Message({Print::GDPRTag, "Consent Status", StatusName()});

    PrefsStore& prefs = DefaultSharedPreferences::Get();
    const std::string consents = prefs.GetString("IABTCF_PurposeConsents", "");
    const int gdprApplies = prefs.GetInt("IABTCF_gdprApplies", 0);
    Print::Message({Print::GDPRTag, "purposeConsents", consents, "Length", std::to_string(consents.size())});
    Print::Message({Print::GDPRTag, "GdprApplies", std::to_string(gdprApplies)});

    // Cleared first so that a shorter text leaves no digits from an earlier answer. For example,
    // "111" after a full text gives "11100000000".
    purposeConsentsDefault.fill('0');
    // With an empty text the working copy stays all '0', while ispersonlizd and the values in
    // AnalyticsManager keep what they had.
    if (!consents.empty()) {
        for (std::size_t i = 0; i < consents.size(); ++i) {
            // The working copy holds the eleven purposes the rule can read; later ones are logged only.
            if (i < purposeConsentsDefault.size()) purposeConsentsDefault[i] = consents[i];
            Debug::Log(std::string(1, consents[i]));
            Print::Message({Print::GDPRTag, "purposeConsents values", std::to_string(i), std::string(1, consents[i])});
        }
        // The current decision is passed in as the fallback, so an answer that matches neither
        // rule leaves it unchanged.
        ispersonlizd = PersonalisedDecision(
            std::string_view(purposeConsentsDefault.data(), purposeConsentsDefault.size()), ispersonlizd);
        if (AnalyticsManager::Instance) {
            AnalyticsManager::Instance->ISGDPRAPPLIES = gdprApplies;
            AnalyticsManager::Instance->ISPERSONALIZEDADS = ispersonlizd;
        }
    }
    Print::Message({Print::GDPRTag, "purposeConsents", consents, "GdprApplies", std::to_string(gdprApplies)});
    Print::Message({Print::GDPRTag, "ispersonalized ads", CharText(ispersonlizd)});
    // Goes round the chain again: OnLoadConsentForm shows the new form only if the kit still
    // reports Required, and otherwise clears the shown flag and reports success.
    if (!IsTimedOut) LoadConsentForm();
}

char GDPRConsentHandler::PersonalisedDecision(std::string_view consents, char previous) {
    // Purposes count from 1 and the text from 0, so purpose 10 is read at index 9 and needs at
    // least ten characters. The length test comes first and keeps the index inside the text.
    auto given = [&](std::initializer_list<int> purposes) {
        for (int p : purposes)
            if (static_cast<std::size_t>(p) > consents.size() || consents[static_cast<std::size_t>(p - 1)] != '1')
                return false;
        return true;
    };
    // The stricter list is tested first because it contains the second one; in the other order '1'
    // could never be returned. "11110010110" gives '1', "11000010110" lacks 3 and 4 and gives '0',
    // and "11110000000" lacks 7 and returns `previous`.
    if (given({1, 2, 3, 4, 7, 9, 10})) return '1';
    if (given({1, 2, 7, 9, 10})) return '0';
    return previous;
}

void GDPRConsentHandler::ResetConsentInformation() {
    // Only the kit is reset. The decision, the working copy and the persistent flag held on this
    // side stay as they are.
    if (Sdk::ConsentKit* kit = Kit()) kit->Reset();
}

void GDPRConsentHandler::Inspect(Inspector& in) {
    in.Field("IsTimedOut", IsTimedOut);
    in.Field("DialogueWasLoadedAndShown", DialogueWasLoadedAndShown);
    in.Property("ispersonlizd", [this] { return CharText(ispersonlizd); });
    in.Property("purposeConsentsDefault",
                [this] { return std::string(purposeConsentsDefault.data(), purposeConsentsDefault.size()); });
    in.Property("ConsentWasGatheredAndSent", [] { return ConsentWasGatheredAndSent(); });
    in.Property("HasConsentForm", [this] { return _consentForm != nullptr; });
    in.Operation("StartGDPRConsentInitialization", [this] { StartGDPRConsentInitialization(); });
    in.Operation("ResetConsentInformation", [this] { ResetConsentInformation(); });
}

}  // namespace QuorvelMediation
