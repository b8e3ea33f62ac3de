#!/bin/sh
# Pictures drawn through the game's window (main panel, both stores, the black list, a campaign
# match) on fixed-step scenes, so two builds can be compared pixel for pixel; under a virtual X
# server when there is no display: scripts/window_screenshots.sh [DIR]
set -e
cd "$(dirname "$0")/.."
out="${1:-build/window_screenshots}"
mkdir -p "$out"
cmake --build build/test --target window_screenshots -j4
if [ -n "$DISPLAY" ]; then
    SDL_AUDIODRIVER=dummy build/test/tests/window_screenshots "$out"
else
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" build/test/tests/window_screenshots "$out"
fi
