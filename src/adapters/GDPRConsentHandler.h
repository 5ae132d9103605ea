#pragma once
// The consent step of the start-up sequence: asks the consent kit for the user's situation, shows
// the form where consent is required, reads the answer the form stored under the IAB TCF keys,
// decides whether personalised ads are allowed and hands the decision to AnalyticsManager. Its
// progress is PluginsInitializerScript's GDPRInitialization, which the start-up sequence waits on.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mediation/InitializationProcess.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/sdk/ConsentKit.h"

namespace QuorvelMediation {

class GDPRConsentHandler : public Engine::MonoBehaviour {
public:
    static constexpr const char* kConsentWasGatheredAndSent = "ConsentWasGatheredAndSent";
    static constexpr const char* kTimeOutName = "GDPRConsentDialogue";
    static constexpr float kTimeOutSeconds = 10.f;

    std::shared_ptr<Sdk::ConsentForm> _consentForm;
    bool IsTimedOut = false;
    bool DialogueWasLoadedAndShown = false;
    std::array<char, 11> purposeConsentsDefault{'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
    char ispersonlizd = '\0';

    void StartGDPRConsentInitialization();
    void GetGDPRStatus();
    void OnConsentInfoUpdated(std::optional<Sdk::FormError> error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<Sdk::ConsentForm> consentForm, std::optional<Sdk::FormError> error);
    void OnShowForm(std::optional<Sdk::FormError> error);
    void ResetConsentInformation();

    // The consent plug-in's start status (PluginsInitializerScript's GDPRInitialization); None
    // without a start-up sequence.
    static InitializationProcess PluginStatus();

    // The persistent "the decision has reached the services" flag.
    static int ConsentWasGatheredAndSent();
    static void SetConsentWasGatheredAndSent(int value);

    // The personalised-ads rule over a purpose-consent text (purpose n at index n-1): '1' when
    // purposes 1, 2, 3, 4, 7, 9 and 10 are given, '0' when 1, 2, 7, 9 and 10 are, otherwise
    // `previous`. A text too short for a purpose the rule reads counts that purpose as not given.
    static char PersonalisedDecision(std::string_view consents, char previous);

    void Inspect(Engine::Inspector& in) override;
};

}  // namespace QuorvelMediation
