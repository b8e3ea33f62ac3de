#pragma once
// The one seeded source of game randomness. Same seed, same run.
#include <cstdint>

namespace qv {

class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t Seed();
    // A whole number in [a, b); returns a when b <= a.
    static int Range(int a, int b);
    // A real number in [a, b], both ends possible.
    static float Range(float a, float b);
    // A real in [0, 1].
    static float Value();

private:
    static uint64_t Next();
};

}  // namespace qv
