#pragma once
// The tests count with the program's counting heap (platform/host/AllocationCounter.h).

#include "platform/host/AllocationCounter.h"

namespace EngineTest {
using Engine::Host::CountAllocations;
}  // namespace EngineTest
