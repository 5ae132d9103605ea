#include "platform/engine/Object.h"

#include <new>

namespace Engine {

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every token is its own heap block, so that a token touched after its
// last release is reported where it happens.
void* LifeToken::operator new(std::size_t size) { return ::operator new(size); }
void LifeToken::operator delete(void* p) noexcept { ::operator delete(p); }
#else
namespace {

union TokenSlot {
    TokenSlot* next;
    alignas(LifeToken) unsigned char bytes[sizeof(LifeToken)];
};
constexpr std::size_t kSlotsPerBlock = 1024;

// Per thread, as the handles' counts are not atomic either: a token released on another thread
// than the one that made it simply joins that thread's list. Blocks are never given back: a
// handle held by a static may release its token during the process's own teardown.
thread_local TokenSlot* t_free = nullptr;

}  // namespace

void* LifeToken::operator new(std::size_t size) {
    static_assert(sizeof(TokenSlot) >= sizeof(LifeToken));
    (void)size;  // always sizeof(LifeToken): the struct is final
    if (!t_free) {
        auto* block = static_cast<TokenSlot*>(::operator new(sizeof(TokenSlot) * kSlotsPerBlock));
        for (std::size_t i = 0; i + 1 < kSlotsPerBlock; ++i)
            block[i].next = &block[i + 1];
        block[kSlotsPerBlock - 1].next = nullptr;
        t_free = block;
    }
    TokenSlot* slot = t_free;
    t_free = slot->next;
    return slot;
}

void LifeToken::operator delete(void* p) noexcept {
    if (!p) return;
    auto* slot = static_cast<TokenSlot*>(p);
    slot->next = t_free;
    t_free = slot;
}
#endif

}  // namespace Engine
