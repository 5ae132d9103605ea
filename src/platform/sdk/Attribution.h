#pragma once
// The attribution SDK: started with the app's token and an environment, then ad-revenue records
// and third-party sharing records with granular options per partner. The token is the app's
// secret: it is a setting, and neither the SDK nor the app logs it.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Inspector.h"

namespace Sdk {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

inline std::span<const Engine::EnumName> EnumNames(AttributionEnvironment) {
    static const Engine::EnumName names[] = {{0, "Sandbox"}, {1, "Production"}};
    return names;
}
inline std::span<const Engine::EnumName> EnumNames(AttributionLogLevel) {
    static const Engine::EnumName names[] = {{0, "Verbose"}, {1, "Debug"},  {2, "Info"},    {3, "Warn"},
                                             {4, "Error"},   {5, "Assert"}, {6, "Suppress"}};
    return names;
}

// "sandbox", "production".
const char* NameOf(AttributionEnvironment environment);

struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Production;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
};

struct AdRevenueRecord {
    std::string source;  // the SDK that served the ad ("admob_sdk", "applovin_max_sdk")
    std::optional<double> revenue;
    std::string currency;
    std::string network;  // empty: not given
    std::string unit;     // empty: not given
};

struct GranularOption {
    std::string partner, key, value;
};

struct ThirdPartySharingRecord {
    std::optional<bool> enabled;                  // none: sharing is neither switched on nor off by this record
    std::vector<GranularOption> granularOptions;  // in the order added

    void AddGranularOption(std::string partner, std::string key, std::string value) {
        granularOptions.push_back({std::move(partner), std::move(key), std::move(value)});
    }
};

class Attribution {
public:
    virtual ~Attribution() = default;

    virtual void Start(const AttributionConfig& config) = 0;
    virtual bool IsStarted() const = 0;
    virtual void SetLogLevel(AttributionLogLevel level) = 0;
    virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
    virtual void TrackThirdPartySharing(const ThirdPartySharingRecord& record) = 0;
};

}  // namespace Sdk
