#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int> g_scopes{0};
std::atomic<std::size_t> g_count{0};

void* Allocate(std::size_t size) {
    if (g_scopes.load(std::memory_order_relaxed) > 0) g_count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace EngineTest {

CountAllocations::CountAllocations() : start_(g_count.load()) { ++g_scopes; }
CountAllocations::~CountAllocations() { --g_scopes; }
std::size_t CountAllocations::count() const { return g_count.load() - start_; }

}  // namespace EngineTest
