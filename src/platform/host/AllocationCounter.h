#pragma once
// The counting heap: the global operator new, and (outside AddressSanitizer builds, which own the C
// allocator) the C library's malloc, calloc and realloc called directly, as a C library or a string
// routine might, are counted while a CountAllocations scope is open. A program that links the object
// library `tesslin_allocation_counter` has them replaced: the executable (the autoplay bot's budget
// per frame), the tests (a steady frame reaches no heap) and the benchmarks (allocations per step).

#include <cstddef>

namespace Engine::Host {

class CountAllocations {
public:
    CountAllocations();
    ~CountAllocations();
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;

    // Every allocation since the scope opened, on any thread: operator new and the C allocator.
    std::size_t count() const { return news() + mallocs(); }
    std::size_t news() const;
    std::size_t mallocs() const;

    // False where the C allocator cannot be counted (AddressSanitizer replaces it).
    static bool CountsMalloc();

private:
    std::size_t newStart_, mallocStart_;
};

}  // namespace Engine::Host
