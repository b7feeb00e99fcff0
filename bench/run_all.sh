#!/usr/bin/env bash
# Runs every benchmark in $1 in a scratch folder.
set -euo pipefail
dir=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch MARNIK_LOG_DIR=$scratch/log MARNIK_CONFIG_DIR=$scratch/config
shopt -s nullglob
for b in "$dir"/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  (cd "$scratch" && "$b")
done
