#!/usr/bin/env bash
# Plays a run through the real window with real X input: a virtual X server, the game in
# it, and xdotool holding D (steer right) and clicking the middle of the picture (fire).
# Then reads the run's dump: the hero must have moved right, a gun must have fired, and
# the crash into the buildings on the right (about 26 s in) must be in the stored
# preferences.
#   tests/frontend/drive_window.sh [path/to/railvisor] [output dir]
set -euo pipefail
game=${1:-build/release/railvisor}
out=${2:-$(mktemp -d)}
mkdir -p "$out"
rm -rf "$out/data" "$out/dump.json"
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "drive_window: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

# A free display number, from the server itself.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x720x24 -nolisten tcp 2>"$out/xvfb.log")
read -r display <&3
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
export DISPLAY=":$display"

# Music on, so every shot is a sound in the dump; the first-run lessons off.
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$out/config" XDG_CACHE_HOME="$out/cache" "$game" --scene GamePlay --frames 1500 --seed 7 \
  --pref FirstTime=1 --pref MusicOn=1 --data-dir "$out/data" --dump "$out/dump.json" \
  --screenshot "$out/last.png" >"$out/game.log" 2>&1 &
game_pid=$!

window=$(xdotool search --sync --name "Rail Visor" | head -1)
xdotool windowfocus --sync "$window" || true
sleep 3      # the run starts and the hero flies through the first ammo
xdotool mousemove --window "$window" 640 360
for _ in 1 2 3; do xdotool click 1; sleep 0.3; done
xdotool keydown d
wait "$game_pid"
xdotool keyup d 2>/dev/null || true

python3 - "$out/dump.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
hero = [o for o in d["objects"] if o["path"] == "/Hero"]
x = hero[0]["position"][0] if hero else 0.0
shots = sum(1 for e in d["events"] if e.get("kind") == "sound" and e.get("clip", "").startswith("gunshot"))
stored = d["prefs"].get("distTravelled", 0)
print(f"hero x {x:.1f} (steered right: {x > 2}), gunshots {shots}, stored distance {stored}")
sys.exit(0 if x > 2 and shots > 0 and stored > 0 else 1)
PY
