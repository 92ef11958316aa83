#pragma once
#include <cstdint>

namespace engine {

// The game's random numbers. Seeded once per app; headless runs take the seed from the command
// line so that two runs repeat each other.
class Random {
public:
    static void Seed(uint32_t seed);
    static uint32_t seed();
    // Uniform integer in [min, max) (min when max <= min).
    static int Range(int min, int max);
    // Uniform float in [min, max).
    static float Range(float min, float max);
    static float Value();  // [0, 1)
};

}  // namespace engine
