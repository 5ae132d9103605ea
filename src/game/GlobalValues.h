#pragma once
// The game's fixed numbers, the counters that last as long as the app process, and two saved flags.

#include <cstdint>

namespace Engine {
class Inspector;
}

namespace Tesslin {

class GlobalValues {
public:
    static constexpr const char* FINISH_LINE_TAG = "Finish";
    static constexpr int32_t SPLASH_SCENE_INDEX = 0;
    static constexpr int32_t GAMEPLAY_SCENE_INDEX = 1;
    static constexpr int32_t BULLET_BASE_AP = 3;
    static constexpr int32_t BULLET_BASE_HP = 3;
    static constexpr int32_t MAX_BULLET_LEVEL = 40;

    // Counters shared by the whole game; kept across reloads of the gameplay scene, lost with the process.
    static inline int32_t GiftsPickedByPlayer = 0;
    static inline int32_t CashPickedByPlayer = 10;
    static inline int32_t LevelsThisSession = 0;
    static inline int32_t HighestBulletInGrid = 0;

    // Saved flags ("IsRated", default false; "IsFirstSession", default true).
    static bool IsRated();
    static void SetIsRated(bool value);
    static bool IsFirstSession();
    static void SetIsFirstSession(bool value);

    static bool CanShowAdsCondition();

    // The counters' values at the start of an app process.
    static void ResetCounters();
    // The static fields as the inspection registry lists them.
    static void Inspect(Engine::Inspector& in);

private:
    static constexpr int32_t ADS_SHOW_AFTER_SESSIONS = 1;
    static constexpr int32_t FIRST_TIME_ADS_SHOW_AFTER_SESSIONS = 0;
};

}  // namespace Tesslin
