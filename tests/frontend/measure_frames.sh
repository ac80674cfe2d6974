#!/usr/bin/env bash
# Frame work times of the run scene in the real window at 1280x720 under a virtual X
# server, the bot playing: mean, median, 99th percentile and worst, without the first
# two seconds (shader builds, first pictures).
#   tests/frontend/measure_frames.sh [path/to/railvisor] [frames] [cpu list for taskset]
# e.g. tests/frontend/measure_frames.sh build/release/railvisor 900 0,1   (two cores)
set -euo pipefail
game=${1:-build/release/railvisor}
frames=${2:-900}
cpus=${3:-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pin=()
# Mesa's rasteriser starts a thread per core it sees, not per core it may use.
[ -n "$cpus" ] && pin=(env LP_NUM_THREADS="$(awk -F, '{print NF}' <<<"$cpus")" taskset -c "$cpus")
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$out/config" XDG_CACHE_HOME="$out/cache" "${pin[@]}" \
  xvfb-run -a -s "-screen 0 1280x720x24" \
  "$game" --scene GamePlay --frames "$frames" --seed 7 --autoplay --pref FirstTime=1 \
  --data-dir "$out/data" --frame-stats "$out/frames.txt" >"$out/log.txt" 2>&1 ||
  { cat "$out/log.txt" >&2; exit 1; }
tail -n +91 "$out/frames.txt" | sort -n | awk -v cpus="${cpus:-all}" '
  { t[NR] = $1; sum += $1 }
  END {
    p99 = t[int(NR * 0.99 + 0.999)]
    printf "cores %s: %d frames, mean %.2f ms, median %.2f ms, p99 %.2f ms, worst %.2f ms\n",
           cpus, NR, sum / NR, t[int((NR + 1) / 2)], p99, t[NR]
  }'
