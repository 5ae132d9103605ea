#pragma once
// Counts heap allocations while a scope is open, to show that a steady frame reaches no heap: calls
// of the global operator new, and (outside AddressSanitizer builds, which own the C allocator) the
// C library's malloc, calloc and realloc called directly, as a C library or a string routine might.

#include <cstddef>

namespace EngineTest {

class CountAllocations {
public:
    CountAllocations();
    ~CountAllocations();
    // Every allocation: operator new and the C allocator.
    std::size_t count() const { return news() + mallocs(); }
    std::size_t news() const;
    std::size_t mallocs() const;

    // False where the C allocator cannot be counted (AddressSanitizer replaces it).
    static bool CountsMalloc();

private:
    std::size_t newStart_, mallocStart_;
};

}  // namespace EngineTest
