#pragma once
// The network an interstitial request names: the direct network, or the mediation network (for the
// "Normal" interstitials, whichever network the remote value "AdType" selects).

#include <cstdint>
#include <span>

#include "platform/engine/Inspector.h"

namespace QuorvelMediation {

enum class InterstitialType : int32_t { Admob = 0, Mediation = 1 };

inline std::span<const Engine::EnumName> EnumNames(InterstitialType) {
    static const Engine::EnumName names[] = {{0, "Admob"}, {1, "Mediation"}};
    return names;
}

}  // namespace QuorvelMediation
