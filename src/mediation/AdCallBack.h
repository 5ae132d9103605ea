#pragma once
// The load status of one ad format on one network, shared by the adapters, the loader and the test
// panel.

#include <cstdint>
#include <span>

#include "platform/engine/Inspector.h"

namespace QuorvelMediation {

enum class AdCallBack : int32_t { None = 0, Loaded = 1, Failed = 2, TimeOut = 3 };

inline std::span<const Engine::EnumName> EnumNames(AdCallBack) {
    static const Engine::EnumName names[] = {{0, "None"}, {1, "Loaded"}, {2, "Failed"}, {3, "TimeOut"}};
    return names;
}

}  // namespace QuorvelMediation
