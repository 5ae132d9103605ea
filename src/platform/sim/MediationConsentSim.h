#pragma once
// The mediation SDK's privacy flags without a device: kept for the launch, for checks of what the
// app told the SDK.

#include "platform/sdk/MediationSdk.h"

namespace Sim {

class MediationConsentSim : public Sdk::MediationConsent {
public:
    void SetHasUserConsent(bool value) override {
        hasUserConsent_ = value;
        consentSet_ = true;
    }
    bool HasUserConsent() const override { return hasUserConsent_; }
    bool IsUserConsentSet() const override { return consentSet_; }
    void SetDoNotSell(bool value) override { doNotSell_ = value; }
    bool IsDoNotSell() const override { return doNotSell_; }

private:
    bool hasUserConsent_ = false;
    bool consentSet_ = false;
    bool doNotSell_ = false;
};

}  // namespace Sim
