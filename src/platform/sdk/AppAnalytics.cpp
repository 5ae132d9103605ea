/*
 * Gives the consent enums their text names as string literals, which callers need not free.
 */
#include "platform/sdk/AppAnalytics.h"

namespace Sdk {

const char* NameOf(ConsentType type) {
    switch (type) {
        case ConsentType::AnalyticsStorage:
            return "analytics_storage";
        case ConsentType::AdStorage:
            return "ad_storage";
        case ConsentType::AdUserData:
            return "ad_user_data";
        case ConsentType::AdPersonalization:
            return "ad_personalization";
    }
    // Reached only by a value outside the enumerators, as each of the four returns above.
    return "unknown";
}

const char* NameOf(ConsentStatus status) { return status == ConsentStatus::Granted ? "granted" : "denied"; }

}  // namespace Sdk
