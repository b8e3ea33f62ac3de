#!/usr/bin/env bash
# Set up, build (release) and play. Arguments go to the game: ./run.sh --help
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
quiver_ensure_packages "${QUIVER_PACKAGES[@]}"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUIVER_BENCH=OFF >/dev/null
cmake --build build/release -j"$(quiver_jobs)" --target quiver >/dev/null
exec build/release/quiver "$@"
