#pragma once
// The service plug-ins of the start-up sequence and the start status each of them reports.

#include <cstdint>
#include <span>
#include <string>

#include "platform/engine/Inspector.h"

namespace QuorvelMediation {

enum class PluginsInUse : int32_t { Max = 0, Admob = 1, GA = 2, Adjust = 3, Firebase = 4, GDPR = 5 };

enum class InitializationProcess : int32_t { None = 0, InProgress = 1, Successfull = 2, Failed = 3 };

inline bool IsFinished(InitializationProcess status) {
    return status == InitializationProcess::Successfull || status == InitializationProcess::Failed;
}

inline std::span<const Engine::EnumName> EnumNames(PluginsInUse) {
    static const Engine::EnumName names[] = {{0, "Max"},    {1, "Admob"},    {2, "GA"},
                                             {3, "Adjust"}, {4, "Firebase"}, {5, "GDPR"}};
    return names;
}

inline std::span<const Engine::EnumName> EnumNames(InitializationProcess) {
    static const Engine::EnumName names[] = {{0, "None"}, {1, "InProgress"}, {2, "Successfull"}, {3, "Failed"}};
    return names;
}

// The value's own name ("Successfull"), as the start-up log writes it; the number for a value
// outside the enumeration.
std::string NameOf(PluginsInUse plugin);
std::string NameOf(InitializationProcess status);

}  // namespace QuorvelMediation
