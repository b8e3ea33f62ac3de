#pragma once
// The profile's numbers: the range the game accepts for each, and sums that cannot wrap.
// A profile edited by hand, damaged, or carried from a long-lived install can hold "Gold"
// 2147483647 or "Heal" -5; added to, such a value would overflow an int. On load every stored
// number is brought into its range (one log line each), and coins, scores and counters add up
// saturating at the top of the range.
#include <climits>

namespace StoredNumbers {

// The highest level the campaign takes: far beyond any play, low enough that every level
// formula (3 * level and the like) stays inside an int.
constexpr int kMaxLevel = 10000000;

// a + b, held to INT_MIN .. INT_MAX.
int Add(int a, int b);
// The stored counter `key`, n more (saturating).
void AddToCounter(const char* key, int n = 1);
// Brings every stored number that has a range into it: one log line and one write per value
// moved, all in one profile transaction. Values the game handles itself (an outfit of -1 worn,
// a daily-gift day past the week, a mission day past the last) are not in the table.
// Returns the number of values moved.
int ClampStored();

}  // namespace StoredNumbers
