/*
 * Forwards each static call to the clock of whichever runtime is current at that moment, holding
 * no state of its own.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Runtime.h"

namespace Engine {

namespace {
Clock& C() { return Runtime::Current().clock; }
}  // namespace

float Time::deltaTime() { return C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
// Narrowed from the clock's double: past 65536 s, neighbouring floats are 1/128 s apart.
float Time::time() { return static_cast<float>(C().time); }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(C().realtime); }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
float Time::timeScale() { return C().timeScale; }
// Negative scales are stored as 0, so -2 reads back as 0.
void Time::SetTimeScale(float scale) { C().timeScale = scale < 0.f ? 0.f : scale; }
uint64_t Time::frameCount() { return C().frameCount; }

}  // namespace Engine
