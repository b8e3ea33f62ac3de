#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with ASan and UBSan) and runs each for a while.
#   ./test.sh --fuzz                  every target, QUIVER_FUZZ_SECONDS each (default 10)
#   QUIVER_FUZZ_SECONDS=60 ./test.sh --fuzz layout art
# Seeds: tests/fuzz/<target>/ and the authored files of that kind under content/. What a run
# learns stays in build/fuzz/corpus/<target>/; a crash is written to build/fuzz/crashes/<target>/
# and fails the run: copy it into tests/fuzz/<target>/ so the normal suite replays it for good.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
quiver_ensure_packages "${QUIVER_PACKAGES[@]}" "${QUIVER_FUZZ_PACKAGES[@]}"

seconds=${QUIVER_FUZZ_SECONDS:-10}
jobs=${QUIVER_FUZZ_JOBS:-$(( $(quiver_jobs) > 4 ? 4 : $(quiver_jobs) ))}
build=build/fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIVER_FUZZ=ON \
  -DBUILD_TESTING=OFF -DQUIVER_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(quiver_jobs)"

# The authored files each target starts from, besides its own seeds.
declare -A seeds=(
  [layout]=content/ui [art]=content/art [animation]=content/anim [sounds]=content/sounds
  [catalogue]=content [texts]=content/texts [fighters]="content/fighters content/effects"
  [json_read]=content [missions]=content
)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/*_fuzz.cpp; do n=$(basename "$f" _fuzz.cpp); targets+=("$n"); done
fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
start=$(date +%s)
run_one() {
  local t=$1 corpus=$build/corpus/$1 crashes=$build/crashes/$1
  mkdir -p "$corpus" "$crashes"
  # shellcheck disable=SC2086
  if "$build/tests/fuzz/fuzz_$t" "$corpus" "tests/fuzz/$t" ${seeds[$t]:-} -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -max_len=262144 -artifact_prefix="$crashes/" -print_final_stats=1 \
      >"$build/$t.log" 2>&1; then
    echo "$t: clean, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$') runs in ${seconds} s, corpus $(ls "$corpus" | wc -l)"
  else
    echo "$t: FAILED (see $build/$t.log; inputs in $crashes)"
    grep -m3 -E "ERROR|runtime error|Test unit written" "$build/$t.log" | sed 's/^/    /'
    return 1
  fi
}
export -f run_one
export build seconds
declare -p seeds >"$build/seeds.sh"
failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'source '"$build"'/seeds.sh; run_one {}' || failed=1
echo "fuzzing: ${#targets[@]} targets, ${seconds} s each, $(( $(date +%s) - start )) s in all"
exit $failed
