#pragma once
// One seeded generator for every draw of the game and the simulators, with the engine's ranges.

#include <cstdint>

namespace Engine {

// xoshiro128** with a splitmix64 seeding: small, fast, and the same sequence on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t Next();

    // Lower bound included, upper bound excluded; equal bounds give the bound; reversed bounds swap.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // Both bounds included.
    float Range(float minInclusive, float maxInclusive);
    // Uniform in 0 … 1, both included.
    float Value();

private:
    uint32_t s_[4];
};

// Static view of the current runtime's generator.
class Random {
public:
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();
    static void InitState(uint64_t seed);
};

}  // namespace Engine
