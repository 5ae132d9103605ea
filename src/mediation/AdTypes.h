#pragma once
// The values the game passes with its ad requests.

#include <cstdint>
#include <span>

#include "platform/engine/Inspector.h"

namespace QuorvelMediation {

enum class BannerType : int32_t { NONE = 0, SimpleBanner = 1, SqaureBanner = 2, Both = 3 };
enum class BannerPosition : int32_t { TopCenter = 0, BottomCenter = 1 };

// The purpose of a rewarded video; it selects the reward dispatched into the game.
enum class VideoType : int32_t {
    GiveCoins = 0,
    FreeCoins = 1,
    ContinueLevel = 2,
    GunPanelReward = 3,
    BulletPanelReward = 4,
    BulletGiftReward = 5,
    RewardMultiplier = 6,
    BulletBtnReward = 7,
    DoubleCashOnWin = 8,
};

inline std::span<const Engine::EnumName> EnumNames(BannerType) {
    static const Engine::EnumName names[] = {{0, "NONE"}, {1, "SimpleBanner"}, {2, "SqaureBanner"}, {3, "Both"}};
    return names;
}
inline std::span<const Engine::EnumName> EnumNames(BannerPosition) {
    static const Engine::EnumName names[] = {{0, "TopCenter"}, {1, "BottomCenter"}};
    return names;
}
inline std::span<const Engine::EnumName> EnumNames(VideoType) {
    static const Engine::EnumName names[] = {{0, "GiveCoins"},        {1, "FreeCoins"},         {2, "ContinueLevel"},
                                             {3, "GunPanelReward"},   {4, "BulletPanelReward"}, {5, "BulletGiftReward"},
                                             {6, "RewardMultiplier"}, {7, "BulletBtnReward"},   {8, "DoubleCashOnWin"}};
    return names;
}

// The value's own name, which the game passes as the event text of its requests.
inline const char* NameOf(VideoType type) {
    for (const Engine::EnumName& n : EnumNames(type))
        if (n.value == static_cast<int>(type)) return n.name;
    return "";
}

}  // namespace QuorvelMediation
