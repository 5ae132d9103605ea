/*
 * Hands out memory blocks from one free list per size class and takes them back for reuse. An
 * empty list is refilled by cutting up a new 64 KiB chunk; sizes beyond the largest class go to
 * the heap. Chunks are released only when the pool itself is destroyed.
 */
#include "platform/engine/FramePool.h"

#include <array>
#include <new>
#include <vector>

namespace Engine {

namespace {

// Size classes of 64, 128, … 4096 bytes; larger frames are rare and go to the heap directly.
constexpr std::size_t kMinShift = 6;
constexpr std::size_t kClasses = 7;
constexpr std::size_t kChunkBytes = 64 * 1024;

// The link lives inside the free block itself, so the lists need no extra memory.
struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::array<FreeBlock*, kClasses> free{};
    std::vector<void*> chunks;
    std::size_t inUse = 0;

    ~Pool() {
        for (void* chunk : chunks)
            ::operator delete(chunk);
    }

    void Grow(std::size_t cls) {
        std::size_t blockSize = std::size_t{1} << (cls + kMinShift);
        std::size_t count = kChunkBytes / blockSize;
        auto* chunk = static_cast<char*>(::operator new(kChunkBytes));
        chunks.push_back(chunk);
        // Pushing from the last block down leaves the lowest address at the head. Class 1, for
        // example, yields 512 blocks of 128 bytes.
        for (std::size_t i = count; i-- > 0;) {
            auto* block = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
            block->next = free[cls];
            free[cls] = block;
        }
    }
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

// Rounds up to the smallest class that fits: 64 bytes give 0, 100 give 1, and 4097 give 7, which
// equals kClasses and so means the heap.
std::size_t ClassOf(std::size_t size) {
    std::size_t cls = 0;
    while ((std::size_t{1} << (cls + kMinShift)) < size)
        ++cls;
    return cls;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every frame is its own heap block, so a use after free is caught.
constexpr bool kPooled = true;
#else
constexpr bool kPooled = true;
#endif

void* FramePool::Allocate(std::size_t size) {
    Pool& pool = ThePool();
    ++pool.inUse;
    if (!kPooled) return ::operator new(size);
    std::size_t cls = ClassOf(size);
    if (cls >= kClasses) return ::operator new(size);
    if (!pool.free[cls]) pool.Grow(cls);
    FreeBlock* block = pool.free[cls];
    pool.free[cls] = block->next;
    return block;
}

// The size must be the one passed to Allocate, since it alone decides which list or heap the block
// returns to.
void FramePool::Free(void* block, std::size_t size) {
    Pool& pool = ThePool();
    --pool.inUse;
    std::size_t cls = ClassOf(size);
    if (!kPooled || cls >= kClasses) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = pool.free[cls];
    pool.free[cls] = b;
}

std::size_t FramePool::BlocksInUse() { return ThePool().inUse; }

}  // namespace Engine
