#!/usr/bin/env bash
# Runs the peer benchmark: the workloads of bench/peer/ on our engine layer and on the peer engine
# (Godot 3.2, Debian's godot3-server), alternately, and prints each figure's median for both and
# the ratio. Not part of ./test; godot3-server is installed here, for this benchmark only.
#   tools/peer_bench.sh [--pairs N] [--warm N] [--frames N]
# Inside figures come from each process's own frame clock; outside figures are the whole
# process as this script sees it: wall time from launch to exit and /usr/bin/time's peak RSS.
set -euo pipefail
export LC_ALL=C  # a dot in $EPOCHREALTIME and in the figures
root="$(cd "$(dirname "$0")/.." && pwd)"

pairs=7 warm=750 frames=1500
usage() {
  echo "usage: tools/peer_bench.sh [--pairs N] [--warm N] [--frames N]" >&2
  exit 2
}
while [[ $# -gt 0 ]]; do
  case "$1" in
    --pairs | --warm | --frames)
      [[ $# -ge 2 && "$2" =~ ^[0-9]+$ ]] || { echo "peer_bench: $1 wants a whole number" >&2; usage; }
      declare "${1#--}=$2"
      shift 2
      ;;
    *) echo "peer_bench: unknown option '$1'" >&2; usage ;;
  esac
done
[[ $pairs -ge 1 && $frames -ge 1 ]] || { echo "peer_bench: --pairs and --frames must be at least 1" >&2; usage; }

# Packages only this benchmark needs.
missing=()
for pkg in godot3-server time; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing for the peer benchmark: ${missing[*]}"
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The project's own packages and build first, as tools/bench.sh does; its output goes to stderr so
# that stdout holds the figures alone.
"$root/tools/setup.sh" >&2
preset="${KESTROVA_PRESET:-release}"
cmake --build --preset "$preset" --target peer_bench >&2
build_dir="$root/build"
[[ "$preset" == release ]] || build_dir="$root/build-$preset"
ours="$build_dir/bench/peer/peer_bench"
[[ -x "$ours" ]] || { echo "peer_bench: $ours was not built" >&2; exit 1; }

# The peer runs a copy of its project with its user folders in the same scratch folder, so
# nothing it writes lands in the source tree or the home folder.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/bench/peer/godot" "$scratch/project"
mkdir -p "$scratch/home"
figures="$scratch/figures.tsv"
: >"$figures"

# run ENGINE WORKLOAD: one process; appends "engine workload figure value" lines to $figures.
run() {
  local engine="$1" workload="$2" cmd
  if [[ "$engine" == ours ]]; then
    cmd=("$ours" "$workload" --warm "$warm" --frames "$frames")
  else
    cmd=(env PEER_WORKLOAD="$workload" PEER_WARM="$warm" PEER_FRAMES="$frames" LC_ALL=en_US.UTF-8
      LANG=en_US.UTF-8 XDG_DATA_HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home"
      XDG_CACHE_HOME="$scratch/home" godot3-server --path "$scratch/project" --fixed-fps 60)
  fi
  local start="$EPOCHREALTIME"
  if ! /usr/bin/time -v -o "$scratch/time.txt" "${cmd[@]}" >"$scratch/out.txt" 2>"$scratch/err.txt"; then
    echo "peer_bench: $engine $workload failed:" >&2
    tail -n 20 "$scratch/err.txt" "$scratch/out.txt" >&2
    exit 1
  fi
  local end="$EPOCHREALTIME" result
  result="$(grep '^RESULT ' "$scratch/out.txt" || true)"
  [[ -n "$result" ]] || { echo "peer_bench: $engine $workload printed no RESULT line" >&2; cat "$scratch/err.txt" >&2; exit 1; }
  if [[ "$result" == *steps_per_frame=* && "$result" != *steps_per_frame=1.000* ]]; then
    echo "peer_bench: $engine $workload did not run one physics step per frame: $result" >&2
    exit 1
  fi
  echo "$result" >>"$scratch/results.txt"
  awk -v e="$engine" -v w="$workload" -v start="$start" -v end="$end" \
    -v rss="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$scratch/time.txt")" '
    {
      for (i = 1; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
      if ("median_us" in f) print e, w, "inside_us", f["median_us"]
      if ("first_frame_end_unix_us" in f) print e, w, "first_frame_ms", (f["first_frame_end_unix_us"] / 1e6 - start) * 1000
      print e, w, "wall_ms", (end - start) * 1000
      print e, w, "rss_mb", rss / 1024
    }' <<<"$result" >>"$figures"
}

echo "Peer benchmark: $pairs pairs (ours, then the peer), $warm warm-up + $frames measured frames at 60 a second, $(nproc) cores"
echo "peer: $(godot3-server --version 2>/dev/null | head -n 1) (Debian godot3-server), GDScript"
for ((pair = 1; pair <= pairs; ++pair)); do
  for workload in idle physics empty; do
    run ours "$workload"
    run peer "$workload"
    [[ "$workload" == idle ]] && run peer native
  done
  echo "pair $pair of $pairs done"
done

# Medians over the pairs, both engines side by side. The no-script row is set against our idle
# frame: it is the peer's floor for 1,000 per-frame callbacks, with no script body to run.
echo
echo "| workload | figure | measured | ours | peer | peer/ours |"
echo "|---|---|---|---:|---:|---:|"
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
figure() { awk -v e="$1" -v w="$2" -v f="$3" '$1 == e && $2 == w && $3 == f { print $4 }' "$figures" | median; }
row() {
  local label="$1" name="$2" where="$3" workload="$4" fig="$5" peer_workload="${6:-$4}" a b
  a="$(figure ours "$workload" "$fig")"
  b="$(figure peer "$peer_workload" "$fig")"
  awk -v l="$label" -v n="$name" -v w="$where" -v a="$a" -v b="$b" '
    function shown(x) { return sprintf(x >= 100 ? "%.0f" : x >= 10 ? "%.1f" : "%.2f", x) }
    BEGIN { printf "| %s | %s | %s | %s | %s | %.1f |\n", l, n, w, shown(a), shown(b), (a > 0) ? b / a : 0 }'
}
row "1,000 idle scripted objects" "frame, median (us)" inside idle inside_us
row "1,000 idle scripted objects" "whole process (ms)" outside idle wall_ms
row "1,000 idle scripted objects" "peak RSS (MB)" outside idle rss_mb
row "1,000 idle objects, peer with no script" "frame, median (us)" inside idle inside_us native
row "physics: 300 triggers, 30 kinematic, 1 mover" "step, median (us)" inside physics inside_us
row "physics: 300 triggers, 30 kinematic, 1 mover" "whole process (ms)" outside physics wall_ms
row "physics: 300 triggers, 30 kinematic, 1 mover" "peak RSS (MB)" outside physics rss_mb
row "empty scene" "start to end of first frame (ms)" inside empty first_frame_ms
row "empty scene" "whole process (ms)" outside empty wall_ms
row "empty scene" "peak RSS (MB)" outside empty rss_mb
echo
echo "Last run's lines:"
tail -n 7 "$scratch/results.txt"
