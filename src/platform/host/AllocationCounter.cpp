#include "platform/host/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TESSLIN_COUNT_MALLOC 0
#else
#define TESSLIN_COUNT_MALLOC 1
// glibc's own allocator under its internal names: the counting malloc below forwards to them, and
// operator new uses them directly so that one allocation is counted once.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
}
#endif

namespace {
std::atomic<int> g_scopes{0};
std::atomic<std::size_t> g_news{0};
std::atomic<std::size_t> g_mallocs{0};

bool Counting() { return g_scopes.load(std::memory_order_relaxed) > 0; }

void* RawAllocate(std::size_t size) {
#if TESSLIN_COUNT_MALLOC
    return __libc_malloc(size);
#else
    return std::malloc(size);
#endif
}
void RawFree(void* p) {
#if TESSLIN_COUNT_MALLOC
    __libc_free(p);
#else
    std::free(p);
#endif
}

void* Allocate(std::size_t size) {
    if (Counting()) g_news.fetch_add(1, std::memory_order_relaxed);
    if (void* p = RawAllocate(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

#if TESSLIN_COUNT_MALLOC
// The test program's malloc family stands in for the C library's for every caller in the process.
extern "C" {
void* malloc(std::size_t size) noexcept {
    if (Counting()) g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    if (Counting()) g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    if (Counting()) g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
void free(void* p) noexcept { __libc_free(p); }
}
#endif

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The library asks for some buffers without exceptions (std::stable_sort's); they must come from the
// same heap as the rest, or the deletes below free what another allocator handed out.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { RawFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { RawFree(p); }
void operator delete(void* p) noexcept { RawFree(p); }
void operator delete[](void* p) noexcept { RawFree(p); }
void operator delete(void* p, std::size_t) noexcept { RawFree(p); }
void operator delete[](void* p, std::size_t) noexcept { RawFree(p); }

namespace Engine::Host {

CountAllocations::CountAllocations() : newStart_(g_news.load()), mallocStart_(g_mallocs.load()) { ++g_scopes; }
CountAllocations::~CountAllocations() { --g_scopes; }
std::size_t CountAllocations::news() const { return g_news.load() - newStart_; }
std::size_t CountAllocations::mallocs() const { return g_mallocs.load() - mallocStart_; }
bool CountAllocations::CountsMalloc() { return TESSLIN_COUNT_MALLOC != 0; }

}  // namespace Engine::Host
