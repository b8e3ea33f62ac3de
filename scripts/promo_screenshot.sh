#!/bin/bash
# Serves a cross-promotion sheet and two icons from a local web server, runs the game headless
# against it for 5 s and writes the main panel at 4 s to s.png (or the path given), so the promoted
# game's icon beside the maker's icon can be looked at.
#   scripts/promo_screenshot.sh [out.png] [build dir]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-s.png}")"
build="${2:-$here/build/test}"
quiver="$build/quiver"
[ -x "$quiver" ] || { echo "no game at $quiver (build it first)" >&2; exit 1; }
command -v convert >/dev/null || { echo "needs ImageMagick's convert" >&2; exit 1; }

work="$(mktemp -d)"
trap 'kill "${server:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/www/spreadsheet" "$work/www/icons" "$work/profile"
# Two promoted games: a red target and a blue bow-like mark, 128 px.
convert -size 128x128 xc:'#ffd23f' -fill '#ef476f' -draw 'circle 64,64 64,14' -fill white -draw 'circle 64,64 64,32' \
  -fill '#ef476f' -draw 'circle 64,64 64,48' "$work/www/icons/target.png"
convert -size 128x128 xc:'#4aa3ff' -fill '#123a73' -draw 'roundrectangle 20,20 108,108 18,18' -fill white \
  -draw 'polygon 40,88 88,40 96,48 48,96' "$work/www/icons/bow.png"

# The server picks a free port and writes it down.
python3 - "$work/www" "$work/port" <<'PY' &
import http.server, os, sys, functools
os.chdir(sys.argv[1])
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *a): pass
srv = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Quiet)
open(sys.argv[2] + ".tmp", "w").write(str(srv.server_address[1]))
os.rename(sys.argv[2] + ".tmp", sys.argv[2])
srv.serve_forever()
PY
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port="$(cat "$work/port")"
base="http://127.0.0.1:$port"

# Both tabs read the same file (the query is not a file name); the small list uses columns 0-4.
cat > "$work/www/spreadsheet/ccc" <<CSV
name,link,icon,show,full
Target Rush,https://quiver.example/store/app/com.quiver.target,$base/icons/target,TRUE,
Bow Master,https://quiver.example/store/app/com.quiver.bow,$base/icons/bow.png,true,
CSV
cat > "$work/settings.json" <<JSON
{ "crossPromotion": { "sheetService": "$base", "sheetKey": "LOCALSHEET", "timeRepeat": 60 } }
JSON

"$quiver" --headless --profile "$work/profile" --seconds 5 --settings "$work/settings.json" --screenshot "$out" --after 4 \
  2> "$work/log" || { cat "$work/log" >&2; exit 1; }
grep -E "cross promotion|web GET" "$work/log" | cut -c1-160 || true
echo "screenshot: $out"
