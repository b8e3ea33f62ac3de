#!/usr/bin/env bash
# The soak: 200 campaign levels in one run and 50 two-player matches, headless, under ASan, LSan
# and UBSan. Fails on any sanitizer report or failed run; prints resident memory and live scene
# nodes as the levels go by, and fails when memory grows 5 % or more from level 20 to the last
# (measured on the same levels played by the plain build).
#   scripts/soak.sh                    200 levels, 50 matches, seed 1
#   QUIVER_SOAK_LEVELS=50 QUIVER_SOAK_MATCHES=5 scripts/soak.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
quiver_ensure_packages "${QUIVER_PACKAGES[@]}"

levels=${QUIVER_SOAK_LEVELS:-200}
matches=${QUIVER_SOAK_MATCHES:-50}
seed=${QUIVER_SOAK_SEED:-1}
build=build/sanitize
# The same builds as ./test.sh --sanitize and ./test.sh; only the game itself is built here.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUIVER_SANITIZE=ON -DQUIVER_WERROR=ON >/dev/null
cmake --build "$build" -j"$(quiver_jobs)" --target quiver
plain=build/test
cmake -S . -B "$plain" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIVER_WERROR=ON >/dev/null
cmake --build "$plain" -j"$(quiver_jobs)" --target quiver
out=build/soak
mkdir -p "$out"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# A small quarantine: freed memory is still checked for a while, without ASan holding 256 MB of it
# (which would read as growth).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:quarantine_size_mb=16:malloc_context_size=20
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0

failed=0
sanitizer_reports() { grep -cE "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer" "$1" || true; }

echo "soak: $levels campaign levels (seed $seed)"
start=$(date +%s)
rc=0
"$build/quiver" --headless --autoplay --levels "$levels" --seed "$seed" --report "$out/campaign.json" >"$out/campaign.log" 2>&1 || rc=$?
reports=$(sanitizer_reports "$out/campaign.log")
echo "  exit $rc, $reports sanitizer reports, $(( $(date +%s) - start )) s"
[ "$rc" -eq 0 ] && [ "$reports" -eq 0 ] || { failed=1; grep -m5 -E "ERROR|runtime error|SUMMARY" "$out/campaign.log" | sed 's/^/    /'; }
# Memory is judged on the plain build. Under ASan it grows with any long run (printed, not judged):
# ASan keeps every allocation's 20-frame stack, and its fast unwinder walks into libraries built
# without frame pointers (Box2D, the C++ library) and reads junk frames there, so thousands of
# "new" stacks are kept each level (measured: 35,000 after 9 levels, 541,000 after 100; with the
# exact unwinder 12,300 and 13,200; with 5 frames resident memory grows 3.6 % from level 20 to 100).
echo "soak: the same $levels levels without sanitizers, for memory"
"$plain/quiver" --headless --autoplay --levels "$levels" --seed "$seed" >"$out/campaign_plain.log" 2>&1 || failed=1
for kind in sanitized plain; do
  log="$out/campaign.log"; [ "$kind" = plain ] && log="$out/campaign_plain.log"
  echo "  $kind build:"
  python3 - "$log" "$kind" <<'PY' || failed=1
import re, sys
# "autoplay: level 12 ended: 612 live nodes, 187.4 MB resident"
rows = [(int(m[1]), int(m[2]), float(m[3])) for m in
        re.finditer(r"autoplay: level (\d+) ended: (\d+) live nodes, ([\d.]+) MB resident", open(sys.argv[1]).read())]
if not rows:
    print("  no level lines in the log"); sys.exit(1)
print("  level  live nodes  resident MB")
for lv, nodes, rss in rows:
    if lv % 20 == 0 or lv == 1 or lv == rows[-1][0]:
        print(f"  {lv:5d}  {nodes:10d}  {rss:11.1f}")
at = {lv: rss for lv, _, rss in rows}
if 20 in at and len(rows) > 20:
    last = rows[-1]
    growth = (last[2] - at[20]) / at[20] * 100
    print(f"  resident memory from level 20 to level {last[0]}: {at[20]:.1f} -> {last[2]:.1f} MB ({growth:+.1f} %)")
    if growth >= 5 and sys.argv[2] == "plain":
        print("  FAILED: memory grows 5 % or more"); sys.exit(1)
PY
done

echo "soak: $matches two-player matches"
start=$(date +%s)
bad=0
for i in $(seq 1 "$matches"); do
  log="$out/match_$i.log"
  rc=0
  "$build/quiver" --headless --autoplay --two-player --seed "$i" --report "$out/match_$i.json" >"$log" 2>&1 || rc=$?
  reports=$(sanitizer_reports "$log")
  line=$(grep -o "autoplay: match ended: .*" "$log" | tail -1 || true)
  echo "  match $i: exit $rc, $reports sanitizer reports; ${line#autoplay: match ended: }"
  if [ "$rc" -ne 0 ] || [ "$reports" -ne 0 ] || [ -z "$line" ]; then bad=$((bad + 1)); grep -m3 -E "ERROR|runtime error" "$log" | sed 's/^/    /' || true; fi
done
echo "  $bad of $matches matches failed, $(( $(date +%s) - start )) s"
[ "$bad" -eq 0 ] || failed=1
[ "$failed" -eq 0 ] && echo "soak: passed" || echo "soak: FAILED"
exit $failed
