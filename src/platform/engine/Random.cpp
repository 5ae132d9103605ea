/*
 * Turns a 64-bit seed into a repeatable stream of numbers. Seed fills four state words, Next
 * advances them and returns 32 bits, and the range methods scale those bits. The static Random
 * calls share the current runtime's generator, so adding or reordering draws changes what later
 * callers get.
 */
#include "platform/engine/Random.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Runtime.h"

namespace Engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must lie in 1 to 31, since a shift by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Rng::Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    // From an all-zero state the xors, shifts and rotations would yield zero forever, so one bit
    // is forced on.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Rng::Next() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    // Saved before s_[1] is changed below; the order of these updates defines the sequence.
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int32_t Rng::Range(int32_t minInclusive, int32_t maxExclusive) {
    // Returns without drawing, so the generator does not advance here.
    if (minInclusive == maxExclusive) return minInclusive;
    // After a swap the smaller bound is the included one: Range(5, 2) gives 2, 3 or 4.
    if (minInclusive > maxExclusive) std::swap(minInclusive, maxExclusive);
    // Widened to 64 bits because the full int32_t range spans 4294967295. The pick below stays
    // under span: for Range(0, 6), a draw of 2147483648 gives 3.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift keeps the draw unbiased enough for game ranges and is branch-free.
    uint64_t pick = (static_cast<uint64_t>(Next()) * span) >> 32;
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(pick));
}

// A float holds 24-bit integers exactly, so the top 24 bits convert without rounding, and dividing
// by 16777215 makes 1 reachable.
float Rng::Value() { return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1); }

float Rng::Range(float minInclusive, float maxInclusive) {
    const float unit = Value();
    // At the ends the bound itself: min + (max - min) * 1 can round one step past max.
    if (unit >= 1.f) return maxInclusive;
    const float r = minInclusive + (maxInclusive - minInclusive) * unit;
    // Reversed bounds draw between them the same way; keep any rounding inside the pair as well.
    const float lo = std::min(minInclusive, maxInclusive), hi = std::max(minInclusive, maxInclusive);
    return std::clamp(r, lo, hi);
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    return Runtime::Current().random.Range(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive) {
    return Runtime::Current().random.Range(minInclusive, maxInclusive);
}
float Random::value() { return Runtime::Current().random.Value(); }
void Random::InitState(uint64_t seed) { Runtime::Current().random.Seed(seed); }

}  // namespace Engine
