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
  case "$(basename "$b")" in
    bench_gui_*)
      (cd "$scratch" && LC_ALL=C.UTF-8 GDK_BACKEND=x11 NO_AT_BRIDGE=1 WEBKIT_DISABLE_COMPOSITING_MODE=1 \
        WEBKIT_DISABLE_DMABUF_RENDERER=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$b") ;;
    *) (cd "$scratch" && "$b") ;;
  esac
done
