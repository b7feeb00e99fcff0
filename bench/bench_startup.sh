#!/usr/bin/env bash
# Editor start to first shown window, against the budget of 0.5 s. Usage: bench_startup.sh <marnik> [runs]
# Needs a display (DISPLAY); the program quits once its window is on the screen (MARNIK_QUIT_WHEN_SHOWN).
set -euo pipefail
prog=${1:?usage: bench_startup.sh <marnik> [runs]}
runs=${2:-5}
if [ -z "${DISPLAY:-}" ]; then echo "bench_startup: no display (set DISPLAY or run under xvfb-run)"; exit 0; fi
scratch=$(mktemp -d); trap 'rm -rf "$scratch"' EXIT
best=""
for i in $(seq "$runs"); do
  start=$(date +%s%N)
  shown=$(MARNIK_QUIT_WHEN_SHOWN=1 MARNIK_CONFIG_DIR="$scratch/config" MARNIK_LOG_DIR="$scratch/log" ASAN_OPTIONS=detect_leaks=0 \
          "$prog" | sed -n 's/^first-window-ns //p')
  ms=$(( (shown - start) / 1000000 ))
  echo "run $i: ${ms} ms"
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "start to first window: best ${best} ms of ${runs} (budget 0.5 s = 500 ms)"
