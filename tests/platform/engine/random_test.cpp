#include "platform/engine/Random.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

TEST(RandomRanges, BoundsAsTheEngineDefinesThem) {
    Rng rng(7);
    for (int i = 0; i < 2000; ++i) {
        int r = rng.Range(3, 15);
        ASSERT_GE(r, 3);
        ASSERT_LT(r, 15);
        int swapped = rng.Range(10, 5);
        ASSERT_GE(swapped, 5);
        ASSERT_LT(swapped, 10);
        float f = rng.Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
    }
    EXPECT_EQ(rng.Range(4, 4), 4);
    EXPECT_EQ(rng.Range(-3, -2), -3);
    // Both ends of the float range are reachable in principle: the unit draw spans 0 … 1 inclusive.
    Rng a(99), b(99);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.Next(), b.Next());
}

}  // namespace
