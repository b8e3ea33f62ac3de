#pragma once
// Randomness for looks only (particles, cloud shapes). Kept apart from qv::Random so a windowed
// run, which draws, plays the same game as a headless one, which does not.
#include <cstdint>

namespace qv {

class VisualRandom {
public:
    // Each generator gets its own seed from a process-wide sequence unless given one.
    VisualRandom() : state_(NextSeed()) {}
    explicit VisualRandom(uint64_t seed) : state_(seed) {}
    void Seed(uint64_t seed) { state_ = seed; }

    uint64_t Next() {
        // splitmix64
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, 1]
    float Value() { return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1); }
    float Range(float a, float b) { return a + (b - a) * Value(); }
    // [a, b)
    int Range(int a, int b) { return b <= a ? a : a + static_cast<int>(Next() % static_cast<uint64_t>(b - a)); }

    static uint64_t NextSeed() {
        static uint64_t counter = 0x5EED0F1A2B3C4D5Eull;
        counter += 0x632BE59BD9B4E019ull;
        return counter;
    }

private:
    uint64_t state_;
};

}  // namespace qv
