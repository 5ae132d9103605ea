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
    Rng a(99), b(99);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.Next(), b.Next());
}

// Seeds whose first draw is the top or the bottom of the unit range (found by a search over seeds).
constexpr uint64_t kSeedDrawingOne = 19333426;
constexpr uint64_t kSeedDrawingZero = 3054910;

struct FloatBounds {
    float min, max;
};

class FloatRangeEnds : public ::testing::TestWithParam<FloatBounds> {};

TEST_P(FloatRangeEnds, BothBoundsAreReachedExactlyAndNeverPassed) {
    const FloatBounds b = GetParam();
    ASSERT_EQ(Rng(kSeedDrawingOne).Value(), 1.f);
    ASSERT_EQ(Rng(kSeedDrawingZero).Value(), 0.f);
    // min + (max - min) * 1 rounds past max (or short of it) for some pairs: the draw of 1 is max.
    EXPECT_EQ(Rng(kSeedDrawingOne).Range(b.min, b.max), b.max);
    EXPECT_EQ(Rng(kSeedDrawingZero).Range(b.min, b.max), b.min);
}

INSTANTIATE_TEST_SUITE_P(Pairs, FloatRangeEnds,
                         ::testing::Values(FloatBounds{-1.f, 1.f}, FloatBounds{0.1f, 0.7f},
                                           FloatBounds{-0.7f, -0.2f},  // rounded one step above max
                                           FloatBounds{-10.1f, 0.3f},  // likewise
                                           FloatBounds{-3.3f, 2.9f},   // rounded one step below max
                                           FloatBounds{100.3f, 250.9f},
                                           FloatBounds{0.3f, -10.1f}));  // reversed: still both ends

TEST(RandomRanges, TheGeneratorItselfReachesBothEndsOfTheFloatRange) {
    // Not only chosen seeds: one sequence meets both ends of the unit draw within this many draws.
    Rng rng(7);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 60'000'000 && !(sawMin && sawMax); ++i) {
        const float f = rng.Range(-0.7f, -0.2f);
        ASSERT_GE(f, -0.7f);
        ASSERT_LE(f, -0.2f);
        sawMin = sawMin || f == -0.7f;
        sawMax = sawMax || f == -0.2f;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
}

}  // namespace
