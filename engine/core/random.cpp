/*
 * Produces game random numbers from one shared generator state, so a run repeats only if the seed
 * and the order of calls both match. InitState expands the seed into four state words, and both
 * Range forms and Value draw from Next.
 */
#include "engine/core/random.hpp"

namespace qv {
namespace {
// xoshiro256** seeded through splitmix64: fixed output on every platform.
uint64_t g_seed = 1;
uint64_t g_s[4];
bool g_init = false;

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::InitState(uint64_t seed) {
    g_seed = seed;
    uint64_t x = seed;
    for (auto& s : g_s) s = SplitMix(x);
    g_init = true;
}

uint64_t Random::Seed() { return g_seed; }

uint64_t Random::Next() {
    // Without an explicit InitState, the first draw seeds from g_seed, which starts at 1.
    if (!g_init) InitState(g_seed);
    uint64_t result = Rotl(g_s[1] * 5, 7) * 9;
    uint64_t t = g_s[1] << 17;
    g_s[2] ^= g_s[0];
    g_s[3] ^= g_s[1];
    g_s[1] ^= g_s[2];
    g_s[0] ^= g_s[3];
    g_s[2] ^= t;
    g_s[3] = Rotl(g_s[3], 45);
    return result;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Widened before subtracting, since b - a can overflow int: -2000000000 to 2000000000 gives a
    // span of 4000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(Next() % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(Next() >> 40) / 16777215.0f;
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

}  // namespace qv
