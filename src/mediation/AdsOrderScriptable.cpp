/*
 * Checks a load-request name against the fixed list by exact, case-sensitive match, and exposes
 * the loading order to the inspector.
 */
#include "mediation/AdsOrderScriptable.h"

#include <algorithm>

#include "platform/engine/Inspector.h"

namespace QuorvelMediation {

bool AdsOrderScriptable::IsRequestName(std::string_view name) {
    return std::find(std::begin(kRequests), std::end(kRequests), name) != std::end(kRequests);
}

void AdsOrderScriptable::Inspect(Engine::Inspector& in) { in.Field("AdsCallingOrder", AdsCallingOrder); }

}  // namespace QuorvelMediation
