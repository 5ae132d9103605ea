/*
 * Exposes the boosters' values to the inspector and switches a stats booster off by deactivating
 * its whole object. ChangeValue and UpdateText are pure virtual in StatsBooster, so the operations
 * registered here run the concrete kind's versions.
 */
#include "run/Booster.h"

#include "platform/engine/Inspector.h"
#include "platform/engine/ui/Text.h"

namespace Tesslin {

using namespace Engine;

void Booster::Inspect(Inspector& in) {
    in.Field("probability", probability);
    in.Property("GetSpawnProbability", [this] { return GetSpawnProbability(); });
}

void StatsBooster::Disable() { gameObject()->SetActive(false); }

void StatsBooster::Inspect(Inspector& in) {
    // The base call comes first so that the spawn weight is listed too.
    Booster::Inspect(in);
    in.Field("m_value", m_value);
    in.Field("isNegative", isNegative);
    in.Field("positiveGFX", positiveGFX);
    in.Field("negativeGFX", negativeGFX);
    in.Field("valueText", valueText);
    in.Property("Value", [this] { return Value(); });
    in.Operation("ChangeValue", [this](int value) { ChangeValue(value); });
    in.Operation("UpdateText", [this] { UpdateText(); });
    in.Operation("Disable", [this] { Disable(); });
}

}  // namespace Tesslin
