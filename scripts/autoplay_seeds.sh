#!/usr/bin/env bash
# Plays the campaign headless with the autoplay player on consecutive seeds, each on a fresh
# profile (first start, tutorials and all), and lists every seed that did not finish its levels.
#   scripts/autoplay_seeds.sh [--from SEED] [--count N] [--levels N] [--ads MODE] [--bin PATH]
# Defaults: seeds 1 to 60, 3 levels, rewarded videos that play ("video"), the release build
# (built here when missing). Exit status 1 when any seed failed.
set -euo pipefail
cd "$(dirname "$0")/.."

from=1 count=60 levels=3 ads=video bin=""
while [ $# -gt 0 ]; do
  case "$1" in
    --from) from=$2; shift 2 ;;
    --count) count=$2; shift 2 ;;
    --levels) levels=$2; shift 2 ;;
    --ads) ads=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    *) echo "usage: $0 [--from SEED] [--count N] [--levels N] [--ads MODE] [--bin PATH]" >&2; exit 2 ;;
  esac
done

if [ -z "$bin" ]; then
  source scripts/setup.sh
  quiver_ensure_packages "${QUIVER_PACKAGES[@]}"
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUIVER_BENCH=OFF >/dev/null
  cmake --build build/release -j"$(quiver_jobs)" --target quiver >/dev/null
  bin=build/release/quiver
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()
# Game time allowed per level: a stalled level ends the run long before this.
seconds=$((levels * 1200))
for ((seed = from; seed < from + count; seed++)); do
  dir="$work/$seed"
  mkdir -p "$dir/profile"
  status=0
  "$bin" --headless --autoplay --levels "$levels" --seed "$seed" --ads "$ads" --seconds "$seconds" \
    --profile "$dir/profile" --report "$dir/report.json" >"$dir/log" 2>&1 || status=$?
  played=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("levels_played", 0))' \
    "$dir/report.json" 2>/dev/null || echo 0)
  errors=$(grep -c '\[quiver error\]' "$dir/log" || true)
  if [ "$status" -ne 0 ] || [ "$played" -lt "$levels" ] || [ "$errors" -gt 0 ]; then
    failed+=("$seed")
    echo "seed $seed: FAILED (exit $status, $played of $levels levels, $errors error lines)"
    grep '\[quiver error\]' "$dir/log" | head -3 | sed 's/^/    /'
  else
    echo "seed $seed: ok ($played levels)"
  fi
done

echo "----"
if [ ${#failed[@]} -eq 0 ]; then
  echo "all $count seeds from $from finished $levels levels"
else
  echo "${#failed[@]} of $count seeds failed: ${failed[*]}"
  exit 1
fi
