/*
 * Holds the code behind the game's shared counters and saved flags. The counters are plain statics
 * that other classes read and write directly, while the two flags go through SavedFlag under their
 * own keys. The ad condition combines both kinds, and ResetCounters touches the counters alone.
 */
#include "game/GlobalValues.h"

#include <string>

#include "game/SavedFlags.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Inspector.h"

namespace Tesslin {

// Constructed during static initialisation, it hands AppStatics the reset function, so nothing in
// the game core has to call it.
static const Engine::AppStatics::Reset kResetStatics{[] { GlobalValues::ResetCounters(); }};

bool GlobalValues::IsRated() { return SavedFlag::Get("IsRated", false); }
void GlobalValues::SetIsRated(bool value) { SavedFlag::Set("IsRated", value); }
bool GlobalValues::IsFirstSession() { return SavedFlag::Get("IsFirstSession", true); }
void GlobalValues::SetIsFirstSession(bool value) { SavedFlag::Set("IsFirstSession", value); }

bool GlobalValues::CanShowAdsCondition() {
    // Checked first and for every player: with a threshold of 1, a session count of 0 gives false
    // whatever the first-session flag says.
    if (LevelsThisSession < ADS_SHOW_AFTER_SESSIONS) return false;
    if (!IsFirstSession()) return true;
    return LevelsThisSession >= FIRST_TIME_ADS_SHOW_AFTER_SESSIONS;
}

void GlobalValues::ResetCounters() {
    GiftsPickedByPlayer = 0;
    // Starts at 10, not 0. This must match the initial value in the header, or a reset would
    // differ from a fresh start.
    CashPickedByPlayer = 10;
    LevelsThisSession = 0;
    HighestBulletInGrid = 0;
}

void GlobalValues::Inspect(Engine::Inspector& in) {
    in.Field("GiftsPickedByPlayer", GiftsPickedByPlayer);
    in.Field("CashPickedByPlayer", CashPickedByPlayer);
    in.Field("LevelsThisSession", LevelsThisSession);
    in.Field("HighestBulletInGrid", HighestBulletInGrid);
    in.Property("IsRated", [] { return IsRated(); });
    in.Property("IsFirstSession", [] { return IsFirstSession(); });
    in.Property("CanShowAdsCondition", [] { return CanShowAdsCondition(); });
    in.Property("FINISH_LINE_TAG", [] { return std::string(FINISH_LINE_TAG); });
    in.Property("SPLASH_SCENE_INDEX", [] { return SPLASH_SCENE_INDEX; });
    in.Property("GAMEPLAY_SCENE_INDEX", [] { return GAMEPLAY_SCENE_INDEX; });
    in.Property("BULLET_BASE_AP", [] { return BULLET_BASE_AP; });
    in.Property("BULLET_BASE_HP", [] { return BULLET_BASE_HP; });
    in.Property("MAX_BULLET_LEVEL", [] { return MAX_BULLET_LEVEL; });
    in.Property("ADS_SHOW_AFTER_SESSIONS", [] { return ADS_SHOW_AFTER_SESSIONS; });
    in.Property("FIRST_TIME_ADS_SHOW_AFTER_SESSIONS", [] { return FIRST_TIME_ADS_SHOW_AFTER_SESSIONS; });
}

}  // namespace Tesslin
