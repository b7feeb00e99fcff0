#!/usr/bin/env bash
# Runs every fuzz target in $1 for $2 seconds each, with its seed corpus from fuzz/corpus/<target>.
# A finding (crash-*, leak-*, timeout-*, oom-*) is written to findings/ beside the targets; once mended,
# it is copied into fuzz/corpus/<target>/, where it is kept and replayed by make test. A finding is not
# put into the corpus here, so a time-boxed run in CI cannot turn the test run that follows red.
set -euo pipefail
dir=$(cd "$1" && pwd); secs=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch MARNIK_LOG_DIR=$scratch/log MARNIK_CONFIG_DIR=$scratch/config
status=0
for t in "$dir"/fuzz_*; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  work=$scratch/corpus-$name; mkdir -p "$work"
  mkdir -p "$here/corpus/$name" "$dir/findings"
  seeds=("$here/corpus/$name")
  echo "fuzz: $name for ${secs}s"
  if ! (cd "$scratch" && "$t" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
          -print_final_stats=0 -artifact_prefix="$dir/findings/$name-" "$work" "${seeds[@]}" > "$scratch/$name.log" 2>&1); then
    tail -n 60 "$scratch/$name.log"; status=1
    echo "fuzz: $name found an input, kept in $dir/findings/"
  else
    grep -E '^(#[0-9]+ *DONE|Done)' "$scratch/$name.log" | tail -n 1 || true
  fi
done
exit $status
