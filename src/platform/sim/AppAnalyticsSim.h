#pragma once
// The app-analytics SDK without a device: events that pass the service's rules go to the "app"
// outbox with their parameters in the order given; one that breaks them is dropped and an error
// event "_err" naming the reason and the event takes its place, with a warning line. The consent
// settings and the collection switch are recorded as "consent" and "analytics_collection". While
// collection is off no event is recorded.

#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/AppAnalytics.h"

namespace Sim {

class AppAnalyticsSim : public Sdk::AppAnalytics {
public:
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetConsent(const Sdk::ConsentSettings& consent) override;
    void LogEvent(std::string_view name, const std::vector<Sdk::AnalyticsParameter>& parameters = {}) override;

    bool collectionEnabled() const { return collectionEnabled_; }
    const Sdk::ConsentSettings& consent() const { return consent_; }

    // Why the event would be dropped; empty when it passes.
    static std::string Check(std::string_view name, const std::vector<Sdk::AnalyticsParameter>& parameters);

    static constexpr std::size_t kMaxNameLength = 40;
    static constexpr std::size_t kMaxParameters = 25;
    static constexpr std::size_t kMaxTextValue = 100;

private:
    bool collectionEnabled_ = true;  // on until the app switches it off, as the service's default
    Sdk::ConsentSettings consent_;
};

}  // namespace Sim
