#pragma once
// The values of the analytics events: who served an ad, what kind of call it was, its format and
// how a level ended.

#include <cstdint>
#include <span>
#include <string>

#include "platform/engine/Inspector.h"

namespace QuorvelMediation {

enum class AdsType : int32_t { Admob = 0, Mediation = 1 };
enum class AdsCall : int32_t { ShowCall = 0, Impression = 1 };
enum class AdFormat : int32_t {
    AppOpen = 0,
    Banner = 1,
    SqaureBanner = 2,
    Interstitial = 3,
    Rewarded = 4,
    NativeAd = 5
};
enum class MissionOverValue : int32_t { Win = 0, lose = 1, leave = 2 };

inline std::span<const Engine::EnumName> EnumNames(AdsType) {
    static const Engine::EnumName names[] = {{0, "Admob"}, {1, "Mediation"}};
    return names;
}
inline std::span<const Engine::EnumName> EnumNames(AdsCall) {
    static const Engine::EnumName names[] = {{0, "ShowCall"}, {1, "Impression"}};
    return names;
}
inline std::span<const Engine::EnumName> EnumNames(AdFormat) {
    static const Engine::EnumName names[] = {{0, "AppOpen"},      {1, "Banner"},   {2, "SqaureBanner"},
                                             {3, "Interstitial"}, {4, "Rewarded"}, {5, "NativeAd"}};
    return names;
}
inline std::span<const Engine::EnumName> EnumNames(MissionOverValue) {
    static const Engine::EnumName names[] = {{0, "Win"}, {1, "lose"}, {2, "leave"}};
    return names;
}

// The value's own name ("Win", "lose", "leave"); a value outside the enumeration gives its number.
std::string NameOf(MissionOverValue value);

}  // namespace QuorvelMediation
