#!/usr/bin/env bash
# Fuzzes each target for a while from its seed corpus in fuzz/corpus/<target>/.
#
#   fuzz/run.sh [SECONDS [TARGET...]]    10 seconds each, every target, by default
#
# Needs the fuzz build (cmake --preset fuzz && cmake --build --preset fuzz). Inputs that
# reach new code are kept in build/fuzz/corpus/<target>/, so the next run starts from
# there; the seeds in the repository are only read. A crash, a sanitizer report or an
# input that takes over 5 seconds stops its target, leaves the input in
# build/fuzz/crashes/<target>/ and makes the script fail; so does a leak, which the
# sanitizer reports once at exit (checking after every input would cost most of a short
# run, since the targets keep an engine and a cache of the shipped assets between inputs).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(records track_sets anim_graph screen prefs_store input_script)
fi

status=0
for t in "${targets[@]}"; do
  exe=build/fuzz/fuzz/fuzz_$t
  work=build/fuzz/corpus/$t
  crashes=build/fuzz/crashes/$t
  log=build/fuzz/$t.log
  mkdir -p "$work" "$crashes"
  if "$exe" "$work" "fuzz/corpus/$t" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -detect_leaks=0 \
       -artifact_prefix="$crashes/" -print_final_stats=1 >"$log" 2>&1; then
    # The last status line: "#234380 REDUCE cov: 1873 ft: 6120 corp: 310/94Kb ... exec/s: 11160 ..."
    last=$(grep -E '^#[0-9]+.* cov: ' "$log" | tail -1 || true)
    echo "fuzz $t: ${last:-no status line; see $log}"
  else
    echo "fuzz $t: FAILED; the report is in $log, the input (unless it is a leak) in $crashes/:"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written|ALARM' "$log" | head -20 || true
    status=1
  fi
done
exit $status
