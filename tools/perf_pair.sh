#!/usr/bin/env bash
# The game's figures, old and new, side by side in one run: builds an older commit into
# build-perf-base/ (its sources unpacked there), then runs both binaries pair after pair, alternating,
# pinned to the same cores, and prints each figure's median for both. Not part of ./test.
#
# Usage: tools/perf_pair.sh [--base REF] [--pairs N] [--frames N] [--seeds "1 2 3"] [--cores LIST]
#                           [--rows "headless windowed"]
#   --base    the commit to compare against (default: the one before the frame work, d29217a)
#   --pairs   alternating runs per seed (default 5)
#   --frames  headless frames per run (default 36000, ten minutes of game time)
#   --cores   taskset's core list for every run (default 0-3)
#   --rows    which figures: headless (the run's frame, pilots, allocations, memory), windowed (in a
#             window on the software rasteriser with LP_NUM_THREADS=4, under xvfb-run when there is
#             no display: the first picture from the launch scene and from the run, the render
#             benchmark's run at 1280x720 with its pixels shaded, peak memory through the journey
#             and the parking mode); default headless
#   --journey-frames, --parking-frames  windowed frames of those two runs (default 3600 and 7200)
# PERF_BUILD_JOBS sets the builds' parallel jobs (default 6).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
base_ref=d29217a
pairs=5
frames=36000
seeds="1 2 3"
cores=0-3
rows=headless
journey_frames=3600
parking_frames=7200
jobs="${PERF_BUILD_JOBS:-6}"  # the builds' parallel jobs, so a shared machine keeps room
while [[ $# -gt 0 ]]; do
  case "$1" in
    --base) base_ref="$2"; shift 2 ;;
    --pairs) pairs="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --seeds) seeds="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --rows) rows="$2"; shift 2 ;;
    --journey-frames) journey_frames="$2"; shift 2 ;;
    --parking-frames) parking_frames="$2"; shift 2 ;;
    *) echo "perf_pair.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

"$root/tools/setup.sh" >/dev/null
want() { [[ " $rows " == *" $1 "* ]]; }
targets=(kestrova)
want windowed && targets+=(render_bench)
cmake --build "$root/build" -j "$jobs" --target "${targets[@]}" >/dev/null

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
cmake --build "$base_build" -j "$jobs" --target "${targets[@]}" >/dev/null

old="$base_build/kestrova"
new="$root/build/kestrova"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

status=0
if want headless; then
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
fi || status=1

if want windowed; then
  # One windowed run of the game; its JSON summary goes to $work/<name>.json.
  windowed() {
    local name="$1" bin="$2"; shift 2
    rm -f "$work/prefs-$name.sqlite3"*
    local display=(xvfb-run -a -s "-screen 0 1280x720x24")
    [[ -n "${DISPLAY:-}" ]] && display=()
    LP_NUM_THREADS=4 ALSOFT_DRIVERS=null "${display[@]}" taskset -c "$cores" "$bin" "$@" \
      --prefs "$work/prefs-$name.sqlite3" 2>/dev/null | tail -n 1 > "$work/$name.json"
  }
  # The render benchmark's run (ten seconds in, 600 frames); its counters go to $work/<name>.bench.
  rendered() {
    local name="$1" bench="$2"
    local display=(xvfb-run -a -s "-screen 0 1280x720x24")
    [[ -n "${DISPLAY:-}" ]] && display=()
    LP_NUM_THREADS=4 ALSOFT_DRIVERS=null "${display[@]}" taskset -c "$cores" "$bench" \
      --benchmark_filter='gameFrame/1' --benchmark_format=json 2>/dev/null > "$work/$name.bench" || true
  }
  for pair in $(seq 1 "$pairs"); do
    order=(old new)
    (( pair % 2 )) || order=(new old)
    for side in "${order[@]}"; do
      if [[ $side == old ]]; then bin="$old"; bench="$base_build/bench/render_bench"
      else bin="$new"; bench="$root/build/bench/render_bench"; fi
      windowed "$side-launch-$pair" "$bin" --frames 1
      windowed "$side-game-$pair" "$bin" --scene Game --frames 1
      windowed "$side-journey-$pair" "$bin" --autoplay --frames "$journey_frames"
      windowed "$side-parking-$pair" "$bin" --scene QV_ParkingJam --autoplay --frames "$parking_frames"
      rendered "$side-render-$pair" "$bench"
    done
  done
  python3 - "$work" "$pairs" "$journey_frames" "$parking_frames" <<'PY' || status=1
import json, statistics, sys
work, pairs, journey, parking = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]

def summary(name, key):
    try:
        with open(f"{work}/{name}.json") as f:
            return json.loads(f.read()).get(key)
    except (OSError, ValueError):
        return None

def counter(name, key):
    try:
        with open(f"{work}/{name}.bench") as f:
            runs = json.load(f)["benchmarks"]
        return runs[0].get(key) if runs else None
    except (OSError, ValueError, KeyError):
        return None

# Each figure: its label, where it is read and which key.
figures = (("first picture, launch scene (ms)", summary, "launch", "first_frame_ms"),
           ("first picture, --scene Game (ms)", summary, "game", "first_frame_ms"),
           ("the run at 1280x720, render benchmark (fps)", counter, "render", "fps"),
           ("pixels shaded a frame, render benchmark", counter, "render", "pixels_shaded"),
           ("rasteriser CPU a frame, render benchmark (ms)", counter, "render", "raster_cpu_ms"),
           ("main thread CPU a frame, render benchmark (ms)", counter, "render", "cpu_time"),
           (f"peak RSS, journey from the launch scene, {journey} frames (MB)", summary, "journey", "peak_rss_mb"),
           (f"peak RSS, parking mode, {parking} frames (MB)", summary, "parking", "peak_rss_mb"))

def med(read, run, key, side):
    values = [read(f"{side}-{run}-{p}", key) for p in range(1, pairs + 1)]
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None

def fmt(v):
    return "-" if v is None else f"{v:.2f}" if abs(v) < 1e5 else f"{v:.0f}"

print(f"windowed, {pairs} alternating pairs, medians (LP_NUM_THREADS=4)")
print("| figure | old | new | old/new |")
print("|---|---:|---:|---:|")
for label, read, run, key in figures:
    o, n = med(read, run, key, "old"), med(read, run, key, "new")
    print(f"| {label} | {fmt(o)} | {fmt(n)} | {f'{o / n:.2f}' if o and n else '-'} |")
PY
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
