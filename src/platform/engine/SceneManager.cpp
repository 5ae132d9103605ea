/*
 * Forwards the static scene calls to the current Runtime, so one must exist.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/Runtime.h"

namespace Engine {

// Only records the index; a second call before the load replaces the first.
void SceneManager::LoadScene(int buildIndex) { Runtime::Current().LoadScene(buildIndex); }
Scene SceneManager::GetActiveScene() { return Runtime::Current().ActiveScene(); }
void DontDestroyOnLoad(GameObject* object) { Runtime::Current().DontDestroyOnLoad(object); }

}  // namespace Engine
