/*
 * Passes three addresses set in the editor, just as they are stored, to the Android bridge's
 * OpenURL, and offers the same calls as inspector operations.
 */
#include "mediation/GameLinks.h"

#include "platform/android/AndroidBridge.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Inspector.h"

namespace QuorvelMediation {

using namespace Engine;

// Awake fills only an empty Instance, so a pointer left from before a reset would keep the new
// object out.
static const AppStatics::Reset kResetStatics{[] { GameLinks::Instance = nullptr; }};

void GameLinks::Awake() {
    if (!Instance) Instance = this;
}

void GameLinks::OpenLink_RateUs() { Android::Current().OpenURL(RateUs); }
void GameLinks::OpenLink_MoreGames() { Android::Current().OpenURL(MoreGames); }
void GameLinks::OpenLink_PrivacyPolicy() { Android::Current().OpenURL(PrivacyPolicy); }

void GameLinks::Inspect(Inspector& in) {
    in.Field("RateUs", RateUs);
    in.Field("MoreGames", MoreGames);
    in.Field("PrivacyPolicy", PrivacyPolicy);
    in.Operation("OpenLink_RateUs", [this] { OpenLink_RateUs(); });
    in.Operation("OpenLink_MoreGames", [this] { OpenLink_MoreGames(); });
    in.Operation("OpenLink_PrivacyPolicy", [this] { OpenLink_PrivacyPolicy(); });
}

}  // namespace QuorvelMediation
