#!/usr/bin/env bash
# Builds and runs every benchmark; figures go to stdout. Not part of ./test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
cmake --build "$root/build" --target benchmarks
for bench in "$root"/build/bench/*_bench; do
  [[ -x "$bench" ]] || continue
  echo "== $(basename "$bench")"
  if [[ "$(basename "$bench")" == render_bench && -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1280x720x24" "$bench" "$@"
  else
    "$bench" "$@"
  fi
done
