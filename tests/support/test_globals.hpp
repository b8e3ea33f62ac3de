#pragma once
// The engine's and the game's process-wide state, set to what a fresh test expects, in one
// place: clocks, random state, an in-memory profile, the log, input, the screen, sound, the
// settings and the URL opener. Every test scene starts with ResetTestGlobals and ends with
// ClearTestGlobals.
#include <cstdint>

void ResetTestGlobals(uint64_t seed);
void ClearTestGlobals();
