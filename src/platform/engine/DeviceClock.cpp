/*
 * Offsets a fixed date by the runtime's clock.
 */
#include "platform/engine/DeviceClock.h"

#include "platform/engine/Runtime.h"

namespace Engine {

// Without a current runtime, kStart itself.
double DeviceClock::UtcNow() { return kStart + (Runtime::HasCurrent() ? Runtime::Current().clock.realtime : 0.0); }

}  // namespace Engine
