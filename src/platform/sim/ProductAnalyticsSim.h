#pragma once
// The product-analytics SDK without a device: it checks each event as the real service does and
// writes the ones that pass to the "product" outbox; a rejected event leaves a warning line with the
// reason and nothing in the outbox. How its start ends follows the `analytics` start setting.

#include <string>
#include <string_view>

#include "platform/sdk/MediationSdk.h"
#include "platform/sdk/Outbox.h"
#include "platform/sdk/ProductAnalytics.h"

namespace Sim {

class ProductAnalyticsSim : public Sdk::ProductAnalytics {
public:
    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    void SubscribeMediationImpressions() override { subscribed_ = true; }
    void SetLogging(const Sdk::ProductAnalyticsLogging& logging) override { logging_ = logging; }

    void NewProgressionEvent(Sdk::ProgressionStatus status, std::string_view progression01,
                             std::string_view progression02 = {}, std::string_view progression03 = {}) override;
    void NewDesignEvent(std::string_view eventId) override;
    void NewErrorEvent(Sdk::ErrorSeverity severity, std::string_view message) override;
    void NewAdEvent(Sdk::AdAction action, Sdk::AdType type, std::string_view sdkName,
                    std::string_view placement) override;

    // The mediation SDK's impression-level revenue, which the SDK reports by itself once subscribed.
    void OnMediationImpression(const Sdk::MediationAdInfo& ad);

    bool subscribed() const { return subscribed_; }
    const Sdk::ProductAnalyticsLogging& logging() const { return logging_; }
    int rejected() const { return rejected_; }

    // The service's rule for a part of an event id: 1 to 64 of letters, digits, blanks and - _ . ( ) ! ?
    static bool IsValidPart(std::string_view part);
    static constexpr std::size_t kMaxErrorMessage = 8192;

private:
    bool Accept(std::string_view what, const std::string& reason);
    void Send(std::string_view name, const Engine::OutboxFields& fields);

    bool initialized_ = false;
    bool subscribed_ = false;
    Sdk::ProductAnalyticsLogging logging_;
    int rejected_ = 0;
};

}  // namespace Sim
