#!/usr/bin/env bash
# The window as a player without a GPU meets it, in one table: the run scene under a
# virtual X server with the bot playing (seed 7), frame work times without the first two
# seconds, at 1280x720 on every core and on two, at 1920x1080, and each run's wall time
# for its logic steps; the first frame on screen and resident memory (a later start: the
# cache of made pictures and sounds is filled by a first short run).
#   tests/frontend/measure_window.sh [path/to/railvisor] [frames]
set -euo pipefail
game=${1:-build/release/railvisor}
frames=${2:-900}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# run NAME SIZE CPUS: one windowed run; leaves its frame times and log in $out/NAME.*
run() {
    local name=$1 size=$2 cpus=$3 pin=() threads=()
    if [ -n "$cpus" ]; then
        pin=(taskset -c "$cpus")
        threads=(LP_NUM_THREADS="$(awk -F, '{print NF}' <<<"$cpus")")
    fi
    local w=${size%x*} h=${size#*x}
    mkdir -p "$out/$name.config/railvisor"
    printf '{"windowWidth": %d, "windowHeight": %d}\n' "$w" "$h" >"$out/$name.config/railvisor/desktop.json"
    env SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$out/$name.config" XDG_CACHE_HOME="$out/cache" "${threads[@]}" \
        "${pin[@]}" xvfb-run -a -s "-screen 0 ${size}x24" \
        /usr/bin/time -f "maxrss_kb %M" -o "$out/$name.rss" "$game" --scene GamePlay --frames "$frames" --seed 7 --autoplay --pref FirstTime=1 \
        --data-dir "$out/$name.data" --frame-stats "$out/$name.frames" >"$out/$name.log" 2>&1 ||
        { cat "$out/$name.log" >&2; exit 1; }
}

summary() {
    tail -n +91 "$out/$1.frames" | sort -n | awk -v name="$1" '
      { t[NR] = $1; sum += $1 }
      END {
        printf "%-10s mean %6.2f ms  median %6.2f ms  p99 %6.2f ms  worst %6.2f ms",
               name, sum / NR, t[int((NR + 1) / 2)], t[int(NR * 0.99 + 0.999)], t[NR]
      }'
    # The game's own lines: "N frames: ...; K logic steps in S s" and "first frame on screen M ms after start".
    local wall first rss
    wall=$(sed -n 's/.* logic steps in \([0-9.]*\) s$/\1/p' "$out/$1.log" | tail -1)
    first=$(sed -n 's/.*first frame on screen \([0-9]*\) ms after start.*/\1/p' "$out/$1.log" | tail -1)
    rss=$(awk '/maxrss_kb/ { printf "%.0f", $2 / 1024 }' "$out/$1.rss")
    printf "  wall %6s s  first frame %5s ms  max resident %4s MB\n" "${wall:-?}" "${first:-?}" "${rss:-?}"
}

# The first start of each setup fills the cache of made pictures and sounds and the
# driver's shaders (which it keeps per number of rasteriser threads); the runs measured
# start as a player's later starts do. A second short start each: a start from an empty
# cache is slow enough to skip the first frames' looks (the logic catches up), so the
# driver still meets a few of their states for the first time on the next start.
frames=120 run cold 1280x720 ""
frames=120 run cold2 1280x720 0,1
frames=120 run cold1080 1920x1080 ""
frames=120 run warm 1280x720 ""
frames=120 run warm2 1280x720 0,1
frames=120 run warm1080 1920x1080 ""
run all720 1280x720 ""
run two720 1280x720 0,1
run all1080 1920x1080 ""
echo "run scene, seed 7, bot, $frames logic steps (frames 91 on; wall time is the whole run's)"
echo "first start with an empty cache: first frame on screen $(sed -n 's/.*first frame on screen \([0-9]*\) ms after start.*/\1/p' "$out/cold.log") ms"
summary all720
summary two720
summary all1080
