#pragma once
// Memory for routine frames. Starting routines is frequent in steady play (a pooled bullet's flight,
// a coin's animation), so frames come from size-classed free lists instead of the general heap once
// the pool has grown to the game's working set. Main thread only, like every routine.

#include <cstddef>

namespace Engine {

class FramePool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size);

    // Number of blocks handed out and not yet returned (tests and benchmarks).
    static std::size_t BlocksInUse();
};

}  // namespace Engine
