#!/usr/bin/env bash
# The game's figures, old and new, side by side in one run: builds an older commit into
# build-perf-base/ (its sources unpacked there), then runs both binaries pair after pair, alternating,
# pinned to the same cores, and prints each figure's median for both. Not part of ./test.
#
# Usage: tools/perf_pair.sh [--base REF] [--pairs N] [--frames N] [--seeds "1 2 3"] [--cores LIST]
#   --base    the commit to compare against (default: the one before the frame work, d29217a)
#   --pairs   alternating runs per seed (default 5)
#   --frames  headless frames per run (default 36000, ten minutes of game time)
#   --cores   taskset's core list for every run (default 0-3)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
base_ref=d29217a
pairs=5
frames=36000
seeds="1 2 3"
cores=0-3
while [[ $# -gt 0 ]]; do
  case "$1" in
    --base) base_ref="$2"; shift 2 ;;
    --pairs) pairs="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --seeds) seeds="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    *) echo "perf_pair.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

"$root/tools/setup.sh" >/dev/null
cmake --build "$root/build" --target kestrova >/dev/null

base_dir="$root/build-perf-base"
base_src="$base_dir/src"
base_build="$base_dir/build"
commit="$(git -C "$root" rev-parse --verify "$base_ref^{commit}")"
# The older sources are unpacked, not checked out, so the repository gains no worktree.
if [[ "$(cat "$base_dir/commit" 2>/dev/null)" != "$commit" ]]; then
  rm -rf "$base_src"
  mkdir -p "$base_src"
  git -C "$root" archive "$commit" | tar -x -C "$base_src"
  echo "$commit" > "$base_dir/commit"
fi
if [[ ! -f "$base_build/build.ninja" ]]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$base_src" -B "$base_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
cmake --build "$base_build" --target kestrova >/dev/null

old="$base_build/kestrova"
new="$root/build/kestrova"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One headless run; its JSON line goes to $work/<side>-<seed>-<pair>.json.
headless() {
  local side="$1" bin="$2" seed="$3" pair="$4"
  rm -f "$work/prefs-$side.sqlite3"*
  taskset -c "$cores" "$bin" --headless --scene Game --autoplay --frames "$frames" --seed "$seed" \
    --prefs "$work/prefs-$side.sqlite3" 2>/dev/null | tail -n 1 > "$work/$side-$seed-$pair.json"
}

for pair in $(seq 1 "$pairs"); do
  for seed in $seeds; do
    # Alternate which side goes first, so neither always meets a warmer or busier machine.
    if (( pair % 2 )); then
      headless old "$old" "$seed" "$pair"; headless new "$new" "$seed" "$pair"
    else
      headless new "$new" "$seed" "$pair"; headless old "$old" "$seed" "$pair"
    fi
  done
done

python3 - "$work" "$pairs" "$seeds" "$commit" <<'PY'
import json, statistics, sys
work, pairs, seeds, commit = sys.argv[1], int(sys.argv[2]), sys.argv[3].split(), sys.argv[4]
# Fields that are measurements, or that only the newer build reports; everything else must match.
measured = {"frame_us_median", "frame_us_p99", "allocs_per_frame", "peak_rss_mb", "pilot_us_median",
            "frame_us_by_minute", "first_frame_ms", "fps_mean"}

def load(side, seed, pair):
    with open(f"{work}/{side}-{seed}-{pair}.json") as f:
        return json.loads(f.read())

rows = []
same = True
for seed in seeds:
    runs = {side: [load(side, seed, p) for p in range(1, pairs + 1)] for side in ("old", "new")}
    for o, n in zip(runs["old"], runs["new"]):
        diff = [k for k in o if k not in measured and o.get(k) != n.get(k)]
        if diff:
            same = False
            print(f"seed {seed}: the runs differ in {', '.join(sorted(diff))}")
    def med(side, key):
        values = [r.get(key) for r in runs[side] if r.get(key) is not None]
        return statistics.median(values) if values else None
    for key, label in (("frame_us_median", "frame, median (us)"), ("frame_us_p99", "frame, p99 (us)"),
                       ("pilot_us_median", "pilots, median (us)"), ("allocs_per_frame", "allocations a frame"),
                       ("peak_rss_mb", "peak RSS (MB)")):
        rows.append((f"seed {seed}", label, med("old", key), med("new", key)))

def fmt(v):
    return "-" if v is None else f"{v:.2f}"
print(f"old: {commit[:10]}, new: the working tree; {pairs} alternating pairs per seed, medians")
print(f"| run | figure | old | new | old/new |")
print(f"|---|---|---:|---:|---:|")
for run, label, o, n in rows:
    ratio = f"{o / n:.2f}" if o and n else "-"
    print(f"| {run} | {label} | {fmt(o)} | {fmt(n)} | {ratio} |")
print("same-seed summaries match apart from measured fields" if same else "SUMMARIES DIFFER")
sys.exit(0 if same else 1)
PY
