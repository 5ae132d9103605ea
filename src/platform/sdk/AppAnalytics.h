#pragma once
// The app-analytics SDK: named events with typed parameters, the four consent types and the
// collection switch. Its rules are the real service's: an event name of at most 40 letters, digits
// and underscores starting with a letter and outside the reserved prefixes, at most 25 parameters
// named by the same rules, text values of at most 100 characters. An event that breaks them is
// dropped, and an error event naming the reason is recorded in its place.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Sdk {

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;
};

enum class ConsentType { AnalyticsStorage, AdStorage, AdUserData, AdPersonalization };
enum class ConsentStatus { Granted, Denied };

// "analytics_storage", "ad_storage", "ad_user_data", "ad_personalization".
const char* NameOf(ConsentType type);
// "granted", "denied".
const char* NameOf(ConsentStatus status);

// In the order the app set them.
using ConsentSettings = std::vector<std::pair<ConsentType, ConsentStatus>>;

class AppAnalytics {
public:
    virtual ~AppAnalytics() = default;

    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetConsent(const ConsentSettings& consent) = 0;
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) = 0;
};

}  // namespace Sdk
