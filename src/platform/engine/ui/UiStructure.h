#pragma once
// Counts changes to what the UI's lookups depend on: rect transforms, canvases and canvas groups
// coming into being or going away. Lookups that walk the hierarchy (which canvas shows an element,
// which groups sit above it, which rectangle is its parent's) are cached and taken again when the
// count moves or the element's parent changed. Enabled states are not part of this: they are read
// live on every use.

#include <cstdint>

namespace Engine {

class UiStructure {
public:
    static uint64_t generation() { return generation_; }
    static void Changed() { ++generation_; }

private:
    inline static uint64_t generation_ = 1;
};

}  // namespace Engine
