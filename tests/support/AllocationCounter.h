#pragma once
// Counts calls of the global operator new while a scope is open, to show that a steady frame
// reaches no heap.

#include <cstddef>

namespace EngineTest {

class CountAllocations {
public:
    CountAllocations();
    ~CountAllocations();
    std::size_t count() const;

private:
    std::size_t start_;
};

}  // namespace EngineTest
