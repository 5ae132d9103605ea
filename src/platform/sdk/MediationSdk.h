#pragma once
// The mediation ad network's SDK. What the consent step tells it lives here now; its ads, events
// and revenue information join this header with the ad networks.

#include <string>

namespace Sdk {

// The ad information the mediation SDK hands over with every impression and revenue event.
struct MediationAdInfo {
    std::string adUnitIdentifier;
    std::string format;       // the SDK's own format text ("INTER", "REWARDED", "BANNER", …)
    std::string networkName;  // the network that served the ad
    std::string placement;
    double revenue = -1.0;  // US dollars; -1 when unknown
    std::string revenuePrecision;
};

// The privacy flags the app passes to the mediation SDK before it starts.
class MediationConsent {
public:
    virtual ~MediationConsent() = default;

    virtual void SetHasUserConsent(bool value) = 0;
    virtual bool HasUserConsent() const = 0;
    // Whether the user has been asked at all (false until SetHasUserConsent is called).
    virtual bool IsUserConsentSet() const = 0;
    virtual void SetDoNotSell(bool value) = 0;
    virtual bool IsDoNotSell() const = 0;
};

}  // namespace Sdk
