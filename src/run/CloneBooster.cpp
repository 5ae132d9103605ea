/*
 * Using up the gate switches its whole object off, and the inspector can watch the count and
 * trigger that.
 */
#include "run/CloneBooster.h"

#include "platform/engine/Inspector.h"

namespace Tesslin {

void CloneBooster::Disable() { gameObject()->SetActive(false); }

void CloneBooster::Inspect(Engine::Inspector& in) {
    Booster::Inspect(in);
    in.Field("clones", clones);
    in.Property("Value", [this] { return Value(); });
    in.Operation("Disable", [this] { Disable(); });
}

}  // namespace Tesslin
