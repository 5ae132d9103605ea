#pragma once
// The product-analytics SDK: progression, design, error and ad events. Like the real service it
// checks every event before it goes out; an event that breaks its rules (a part outside the allowed
// characters, too long a message, an SDK name with capitals) is rejected with a logged reason and
// never sent. Events made before the SDK was started are dropped the same way.

#include <string>
#include <string_view>

namespace Sdk {

enum class ProgressionStatus { Start, Complete, Fail };
enum class ErrorSeverity { Debug, Info, Warning, Error, Critical };
enum class AdAction { Show, RewardReceived, FailedShow, Clicked, Request, Loaded };
enum class AdType { Undefined, Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };

const char* NameOf(ProgressionStatus status);
const char* NameOf(ErrorSeverity severity);
const char* NameOf(AdAction action);
const char* NameOf(AdType type);

// The SDK's own log switches (its console output, not the events).
struct ProductAnalyticsLogging {
    bool infoLogBuild = false;
    bool infoLogEditor = false;
    bool verboseLogBuild = false;
};

class ProductAnalytics {
public:
    virtual ~ProductAnalytics() = default;

    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    // From now on the SDK reports the mediation network's impression-level revenue by itself.
    virtual void SubscribeMediationImpressions() = 0;
    virtual void SetLogging(const ProductAnalyticsLogging& logging) = 0;

    // Up to three progression parts; the event is named by the non-empty ones joined with ':'.
    virtual void NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                     std::string_view progression02 = {}, std::string_view progression03 = {}) = 0;
    // An event id of up to five parts separated by ':'.
    virtual void NewDesignEvent(std::string_view eventId) = 0;
    virtual void NewErrorEvent(ErrorSeverity severity, std::string_view message) = 0;
    virtual void NewAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement) = 0;
};

}  // namespace Sdk
