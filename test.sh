#!/usr/bin/env bash
# Set up, build and run every test. ./test.sh --sanitize runs them under ASan and UBSan;
# ./test.sh --fuzz runs the fuzz targets for a while each (QUIVER_FUZZ_SECONDS, default 10).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
quiver_ensure_packages "${QUIVER_PACKAGES[@]}" "${QUIVER_TEST_PACKAGES[@]}"

build=build/test
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIVER_WERROR=ON)
ctest_args=()
# ./test.sh --fuzz [TARGET...]: the fuzz targets instead (scripts/fuzz.sh).
if [ "${1:-}" = "--fuzz" ]; then
  shift
  exec scripts/fuzz.sh "$@"
fi
for arg in "$@"; do
  case "$arg" in
    --sanitize) build=build/sanitize; flags=(-DCMAKE_BUILD_TYPE=Debug -DQUIVER_SANITIZE=ON -DQUIVER_WERROR=ON) ;;
    *) ctest_args+=("$arg") ;;
  esac
done

cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j"$(quiver_jobs)"
# No display or sound card needed: tests draw into software surfaces and play silently.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
ctest --test-dir "$build" --output-on-failure -j"$(quiver_jobs)" --timeout 300 "${ctest_args[@]}"
