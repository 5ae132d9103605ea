// The engine's shared containers: the generational slot pool and the compacting registry.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/Registry.h"
#include "platform/engine/SlotPool.h"

namespace {

using namespace Engine;

// The number shows whether a reused slot was reset; the shared pointer's use count shows when a
// released value is really let go.
struct Payload {
    int value = 0;
    std::shared_ptr<int> capture;
};

// Typed tests run once for the pool's default storage and once for the flat one, so both must keep
// the same rules for handles and reuse.
template <typename Pool>
class SlotPoolTest : public ::testing::Test {};
using Storages = ::testing::Types<SlotPool<Payload>, SlotPool<Payload, SlotStorage::Flat>>;
TYPED_TEST_SUITE(SlotPoolTest, Storages);

TYPED_TEST(SlotPoolTest, AHandleGoesStaleWithItsValueEvenWhenTheSlotIsReused) {
    TypeParam pool;
    SlotHandle first = pool.Acquire();
    // Indexing goes by slot number alone, while Find takes the whole handle and so can tell an old
    // generation from the current one.
    pool[first.slot].value = 7;
    ASSERT_NE(pool.Find(first), nullptr);
    EXPECT_EQ(pool.Find(first)->value, 7);

    pool.Release(first.slot);
    EXPECT_EQ(pool.Find(first), nullptr);
    EXPECT_FALSE(pool.IsLive(first.slot));

    SlotHandle second = pool.Acquire();
    EXPECT_EQ(second.slot, first.slot);  // the freed slot is taken again
    EXPECT_NE(second.generation, first.generation);
    EXPECT_EQ(pool.Find(first), nullptr);  // the old handle does not reach the new occupant
    ASSERT_NE(pool.Find(second), nullptr);
    EXPECT_EQ(pool.Find(second)->value, 0);  // and the new occupant starts afresh
    EXPECT_EQ(pool.LiveCount(), 1u);
}

TYPED_TEST(SlotPoolTest, ReleaseLetsGoOfTheValueAtOnce) {
    TypeParam pool;
    auto shared = std::make_shared<int>(1);
    SlotHandle h = pool.Acquire();
    pool[h.slot].capture = shared;
    EXPECT_EQ(shared.use_count(), 2);
    pool.Release(h.slot);
    // The value must be cleared on release and not when the slot is next taken, or whatever it
    // holds would stay alive for as long as the slot is idle.
    EXPECT_EQ(shared.use_count(), 1);
}

// Tested on the default storage alone: pointers into it must stay valid while the pool grows.
TEST(SlotPool, StableValuesStayInPlaceWhileThePoolGrows) {
    SlotPool<Payload> pool;
    SlotHandle h = pool.Acquire();
    Payload* before = &pool[h.slot];
    before->value = 42;
    for (int i = 0; i < 1000; ++i)
        pool.Acquire();
    EXPECT_EQ(pool.Find(h), before);
    EXPECT_EQ(before->value, 42);
    EXPECT_EQ(pool.LiveCount(), 1001u);
    // The first slot and the thousand after it; nothing was released, so no slot was reused.
    EXPECT_EQ(pool.capacity(), 1001u);
}

TYPED_TEST(SlotPoolTest, EverySlotKeepsItsOwnValueAcrossGrowth) {
    TypeParam pool;
    std::vector<SlotHandle> handles;
    for (int i = 0; i < 5000; ++i) {  // through many segments of the stable storage
        handles.push_back(pool.Acquire());
        pool[handles.back().slot].value = i;
    }
    // Read back only after all the growth, so storage that moves its values must have carried them
    // along.
    for (int i = 0; i < 5000; ++i) {
        const Payload* p = pool.Find(handles[static_cast<size_t>(i)]);
        ASSERT_NE(p, nullptr) << i;
        ASSERT_EQ(p->value, i);
    }
}

TYPED_TEST(SlotPoolTest, ReleasingTwiceOrOutOfRangeChangesNothing) {
    TypeParam pool;
    SlotHandle a = pool.Acquire();
    SlotHandle b = pool.Acquire();
    pool.Release(a.slot);
    pool.Release(a.slot);  // must not put the slot on the free list twice
    pool.Release(999);
    SlotHandle c = pool.Acquire();
    SlotHandle d = pool.Acquire();
    // A slot listed twice as free would be handed out for both c and d.
    EXPECT_NE(c.slot, d.slot);
    EXPECT_NE(pool.Find(b), nullptr);
    EXPECT_EQ(pool.LiveCount(), 3u);
}

TYPED_TEST(SlotPoolTest, FreedSlotsAreReusedLastFreedFirstAndTheWalkSeesOnlyLiveOnes) {
    TypeParam pool;
    std::vector<SlotHandle> handles;
    for (int i = 0; i < 6; ++i) {
        handles.push_back(pool.Acquire());
        pool[handles.back().slot].value = i;
    }
    pool.Release(handles[1].slot);
    pool.Release(handles[4].slot);
    std::vector<int> seen;
    pool.ForEachLive([&](uint32_t slot, Payload& p) {
        // A fresh pool hands out slots 0, 1, 2 and so on, so the number stored equals the slot.
        EXPECT_EQ(static_cast<int>(slot), p.value);
        seen.push_back(p.value);
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 3, 5}));
    EXPECT_EQ(pool.Acquire().slot, handles[4].slot);
    EXPECT_EQ(pool.Acquire().slot, handles[1].slot);
    // Both freed slots are taken by now, so the pool adds a new one after 0 to 5.
    EXPECT_EQ(pool.Acquire().slot, 6u);
}

struct Member {
    int id = 0;
    // The member's own place in the registry, -1 while it is in none. The registry writes it when
    // it adds, removes or moves the member.
    int32_t index = -1;
};
// Passed to the registry as a template argument, which is how it reaches the index without asking
// for a base class or a fixed field name.
int32_t& IndexOfMember(Member& m) { return m.index; }
using Members = CompactingRegistry<Member, &IndexOfMember>;

std::vector<int> Ids(const Members& members) {
    std::vector<int> ids;
    members.ForEach([&](Member* m) { ids.push_back(m->id); });
    return ids;
}

TEST(CompactingRegistry, AWalkSkipsWhatItsMembersRemoveAndLeavesWhatTheyAddForTheNextWalk) {
    std::vector<Member> storage(8);
    Members members;
    for (int i = 0; i < 5; ++i) {
        storage[static_cast<size_t>(i)].id = i;
        members.Add(&storage[static_cast<size_t>(i)]);
    }
    std::vector<int> visited;
    // Removing leaves a hole instead of shifting the later members, so the walk neither skips nor
    // repeats one. An added member goes beyond the end the walk started with.
    members.ForEach([&](Member* m) {
        visited.push_back(m->id);
        if (m->id == 1) {
            members.Remove(&storage[3]);  // later in the walk: not visited
            members.Remove(&storage[0]);  // already visited
            storage[5].id = 5;
            members.Add(&storage[5]);  // joins after the walk
        }
    });
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(members.holes(), 2u);
    EXPECT_EQ(members.LiveCount(), 4u);

    // Closing the holes moves members forward, so their indices must be rewritten: id 1 goes from
    // place 1 to 0, id 5 from 5 to 3.
    members.Compact();
    EXPECT_EQ(members.holes(), 0u);
    EXPECT_EQ(Ids(members), (std::vector<int>{1, 2, 4, 5}));  // insertion order kept
    for (std::size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(members[i]->index, static_cast<int32_t>(i));  // each knows its new place
    EXPECT_EQ(storage[3].index, -1);
    EXPECT_EQ(storage[0].index, -1);
}

TEST(CompactingRegistry, AddingTwiceAndRemovingAStrangerDoNothing) {
    Member a{1}, b{2};
    Members members;
    members.Add(&a);
    members.Add(&a);
    EXPECT_EQ(members.size(), 1u);
    EXPECT_FALSE(members.Remove(&b));
    EXPECT_TRUE(members.Remove(&a));
    EXPECT_FALSE(members.Remove(&a));
    EXPECT_EQ(members.LiveCount(), 0u);
    members.Add(&a);  // a removed member can come back, at the end
    // The size counts holes too. The place a left stays as a hole at 0, so a comes back at 1.
    EXPECT_EQ(members.size(), 2u);
    EXPECT_EQ(a.index, 1);
}

TEST(CompactingRegistry, CompactsWhenSparseOnlyOnceHolesPassTheMinimumAndHalfTheList) {
    std::vector<Member> storage(100);
    Members members;
    for (Member& m : storage)
        members.Add(&m);
    for (int i = 0; i < 50; ++i)
        members.Remove(&storage[static_cast<size_t>(i)]);
    members.CompactIfSparse(10);
    EXPECT_EQ(members.size(), 100u);  // exactly half: not yet
    // Now 51 of 100 places are holes. That is more than half but fails a minimum of 60; with a
    // minimum of 10 both conditions hold, and the 49 live members close up, led by storage[51].
    members.Remove(&storage[50]);
    members.CompactIfSparse(60);
    EXPECT_EQ(members.size(), 100u);  // more than half, but not past the minimum
    members.CompactIfSparse(10);
    EXPECT_EQ(members.size(), 49u);
    EXPECT_EQ(members[0], &storage[51]);
}

}  // namespace
