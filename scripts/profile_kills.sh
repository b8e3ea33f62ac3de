#!/usr/bin/env bash
# Kills the game 200 times (or $1) at random moments while it autoplays on a file profile, and
# checks after each kill that the profile passes its integrity check, holds no half transaction
# and lost nothing older than the store's bound. Builds the test build first if needed.
#   scripts/profile_kills.sh [KILLS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-200}
build=${2:-build/test}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIVER_WERROR=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target quiver test_engine_prefs >/dev/null
QUIVER_PROFILE_KILLS=$kills "$build/tests/test_engine_prefs" \
  --gtest_filter='KilledAutoplay.*' --gtest_brief=1
