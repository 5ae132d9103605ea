/*
 * Passes routine and delayed-call requests on to the runtime of the component's object, with this
 * component as the owner where one is needed. Starting a routine is the one request checked here
 * first.
 */
#include "platform/engine/MonoBehaviour.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace Engine {

Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
    if (!gameObject()->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the the game object '" + gameObject()->name +
                        "' is inactive!");
        // The routine was not handed over, so its destructor frees the coroutine frame without
        // running any of its body.
        return {};
    }
    return gameObject()->runtime().routines.Start(this, std::move(routine));
}

void MonoBehaviour::StopCoroutine(const Coroutine& routine) { gameObject()->runtime().routines.Stop(routine); }
// Also runs when the object is deactivated, through OnObjectDeactivated.
void MonoBehaviour::StopAllCoroutines() { gameObject()->runtime().routines.StopAll(this); }

void MonoBehaviour::Invoke(std::string_view method, float seconds) {
    gameObject()->runtime().Invoke(this, method, seconds);
}
void MonoBehaviour::CancelInvoke(std::string_view method) { gameObject()->runtime().CancelInvoke(this, method); }
void MonoBehaviour::CancelInvoke() { gameObject()->runtime().CancelInvoke(this, std::nullopt); }
bool MonoBehaviour::IsInvoking(std::string_view method) const {
    return gameObject()->runtime().IsInvoking(this, method);
}

}  // namespace Engine
