#pragma once
// The direct ad network's consent-management kit (an IAB TCF v2 platform): a consent information
// update at every launch, the consent status, whether a form exists for this user, loading and
// showing the form, and forgetting the stored answer. A dismissed form has written its answer into
// the device's default shared preferences under the "IABTCF_…" keys.
//
// Its callbacks come from a worker thread, as the real kit's do, unless the app asked the ad SDK
// for main-thread delivery (RaiseEventsOnMainThread), which the consent events share.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Sdk {

enum class ConsentStatusKind { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

// "Unknown", "NotRequired", "Required", "Obtained", as the kit names them.
const char* NameOf(ConsentStatusKind status);

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> consentDebugSettings;
};

struct FormError {
    int errorCode = 0;
    std::string message;
};

using ConsentCallback = std::function<void(std::optional<FormError>)>;

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // Puts the form on screen; it stays there until the user answers, then `onDismissed` runs.
    virtual void Show(ConsentCallback onDismissed) = 0;
};

using ConsentFormCallback = std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;

class ConsentKit {
public:
    virtual ~ConsentKit() = default;

    // The ad SDK's switch for delivering its events, consent events included, on the main thread.
    virtual void RaiseEventsOnMainThread(bool value) = 0;

    virtual void Update(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) = 0;
    virtual ConsentStatusKind Status() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual void LoadForm(ConsentFormCallback onLoaded) = 0;
    virtual void Reset() = 0;
};

}  // namespace Sdk
