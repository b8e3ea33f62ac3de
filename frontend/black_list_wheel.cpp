/*
 * Reduces a spin to step counts: StopCount turns a draw into a count, StopStep adjusts it for the
 * prize taken, and EndStep walks there from StartStep by NextStep. PrizeAt maps any step to its
 * prize.
 */
#include "frontend/black_list_wheel.hpp"

#include <climits>

#include "engine/core/random.hpp"

int BlackListWheel::StopCount(float r) {
    // For a uniform r and no prize taken, counts 20 to 23 land on coin prizes 0 to 3 with 26, 28,
    // 24 and 18 percent, and 24 lands on the bow with 4.
    if (r < 0.04f) return 24;
    if (r < 0.30f) return 20;
    if (r < 0.58f) return 21;
    if (r < 0.82f) return 22;
    return 23;
}

int BlackListWheel::PrizeAt(int step) {
    const int r = step % kPrizes;
    return r < 0 ? r + kPrizes : r;
}

int BlackListWheel::StopStep(int count, int taken) {
    if (PrizeAt(count) == taken && taken != 0) return count - 1;
    return count;
}

int BlackListWheel::StartStep(int taken) { return taken == 0 ? 1 : 0; }

int BlackListWheel::NextStep(int step, int taken) {
    int next = step + 1;
    if (PrizeAt(next) == taken) ++next;
    return next;
}

int BlackListWheel::EndStep(int count, int taken) {
    const int stop = StopStep(count, taken);
    int step = StartStep(taken);
    while (step < stop) step = NextStep(step, taken);
    // May lie one past stop: with prize 0 taken and a count of 20, the wheel goes from 19 to 21
    // and ends on prize 1.
    return step;
}

std::pair<int, int> BlackListWheel::RefreshRange(int base, int countRefresh) {
    if (base <= 0) return {0, 0};
    // Far beyond any authored amount; the doubled figures must not overflow.
    if (base > INT_MAX / 8) base = INT_MAX / 8;
    if (countRefresh < 4) return {2 * base, 4 * base - 1};
    return {4 * base, 8 * base - 1};
}

int BlackListWheel::DrawRefresh(int base, int countRefresh) {
    const auto [low, high] = RefreshRange(base, countRefresh);
    // Range leaves out its upper bound, hence high + 1: base 100 on the first refresh draws from
    // 200 to 399.
    return qv::Random::Range(low, high + 1);
}

int BlackListWheel::DrawBow() { return qv::Random::Range(kFirstBow, kLastBow + 1); }
