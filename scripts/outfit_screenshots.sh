#!/bin/sh
# Screenshots of the player's fighter in the arena wearing chosen outfits, and of a boss in its
# outfit: each run starts from a fresh profile that wears the outfit (and owns it), with the
# tutorial done, and autoplays into the first level.
#   scripts/outfit_screenshots.sh [OUT_DIR] [BUILD_DIR] [OUTFIT_ID ...]
set -eu
out=${1:-/tmp/outfit_shots}
build=${2:-build/test}
shift 2 2>/dev/null || true
ids=${*:-4 11 19}
mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
profile() {  # $1 dir, $2 outfit id (0: none worn)
    rm -rf "$1"; mkdir -p "$1"
    "$build/quiver" --headless --profile "$1" --seconds 0.1 >/dev/null 2>&1
    python3 - "$1/profile.db" "$2" <<'PY'
import base64, sqlite3, struct, sys
db, oid = sys.argv[1], int(sys.argv[2])
c = sqlite3.connect(db)
def put(k, t, v): c.execute("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?,?,?)", (k, t, v))
put("IsPlayTutorial", "int", 1)
put("CurOutfit", "int", oid - 1)
owned = [oid] if 0 < oid <= 18 else []
put("OutfitUnlocked", "string", base64.b64encode(bytes([1]) + b"".join(struct.pack("<i", i) for i in owned)).decode())
c.commit()
PY
}
for id in $ids; do
    profile "$out/profile_$id" "$id"
    "$build/quiver" --headless --seed 3 --profile "$out/profile_$id" --autoplay --screenshot "$out/fighter_outfit_$id.png" --after 4 --seconds 4.2
    echo "$out/fighter_outfit_$id.png"
done
# The boss of level 1 wears the black list's first outfit; it comes once the level's experience
# is reached.
profile "$out/profile_boss" 0
"$build/quiver" --headless --seed 3 --profile "$out/profile_boss" --autoplay --screenshot "$out/boss_outfit.png" --after "${BOSS_AFTER:-30}" --seconds "$(( ${BOSS_AFTER:-30} + 1 ))"
echo "$out/boss_outfit.png"
