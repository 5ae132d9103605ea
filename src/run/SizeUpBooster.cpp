/*
 * Deactivates the booster's whole game object on disabling, and offers inspectors that same call.
 */
#include "run/SizeUpBooster.h"

#include "platform/engine/Inspector.h"

namespace Tesslin {

void SizeUpBooster::Disable() { gameObject()->SetActive(false); }

void SizeUpBooster::Inspect(Engine::Inspector& in) {
    Booster::Inspect(in);
    in.Operation("Disable", [this] { Disable(); });
}

}  // namespace Tesslin
