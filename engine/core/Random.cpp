/*
 * Draws all numbers from one process-wide generator, without a lock, so a result depends on the
 * seed and on the draws before it.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
struct State {
    std::mt19937 engine{12345u};
    uint32_t seed = 12345u;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void Random::Seed(uint32_t seed) {
    S().seed = seed;
    S().engine.seed(seed);
}

uint32_t Random::seed() {
    return S().seed;
}

// The standard distributions differ between libraries; these do not.
int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first because the difference can overflow int: -2000000000 to 2000000000 spans
    // 4000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(S().engine() % span));
}

float Random::Value() {
    // Keeps 24 bits, which a float holds exactly, so the largest result is 16777215/16777216.
    return static_cast<float>(S().engine() >> 8) / static_cast<float>(1u << 24);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace engine
