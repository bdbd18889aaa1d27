#!/usr/bin/env bash
# The libFuzzer targets of fuzz/ (clang; never part of ./test): configures and builds build-fuzz/,
# seeds each target's corpus from the tests' kind of files and the shipped levels, and runs it for a
# number of executions. Fails on any crash, hang, leak, sanitizer report or broken promise, and names
# the input it kept (add such inputs to the tests' tables of cases).
# Each run starts from the committed corpus fuzz/corpus/<target>.tar.gz (what earlier runs found)
# beside the seeds; `keep` folds this machine's corpus into it, minimised, so the next machine starts
# there. (One archive per target: a minimised corpus is still a thousand or more small inputs.)
# Usage: tools/fuzz.sh [all|TARGET] [runs per target, default 10000000]
#        tools/fuzz.sh keep [all|TARGET]
# Targets: timeline options prefs_open level consent.
# FUZZ_WORKERS (default 4) processes share each target's executions; FUZZ_SECONDS, when set, ends each
# target's run after that many seconds even short of its executions; KESTROVA_JOBS build jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
keep=0
if [[ "${1:-}" == keep ]]; then keep=1; shift; fi
which="${1:-all}"
runs="${2:-10000000}"
workers="${FUZZ_WORKERS:-4}"
all=(timeline options prefs_open level consent)
case "$which" in
  all) targets=("${all[@]}") ;;
  timeline | options | prefs_open | level | consent) targets=("$which") ;;
  *) echo "fuzz.sh: unknown target '$which' (all, ${all[*]})" >&2; exit 2 ;;
esac
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: runs must be a positive whole number, not '$runs'" >&2; exit 2; }
[[ "$workers" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: FUZZ_WORKERS must be a positive whole number" >&2; exit 2; }
seconds="${FUZZ_SECONDS:-}"
[[ -z "$seconds" || "$seconds" =~ ^[1-9][0-9]*$ ]] ||
  { echo "fuzz.sh: FUZZ_SECONDS must be a positive whole number" >&2; exit 2; }

build="$root/build-fuzz"
cmake --preset fuzz -S "$root" >/dev/null
cmake --build "$build" -j "${KESTROVA_JOBS:-8}" --target fuzz >/dev/null

# Store files as the game writes them, and a few of other shapes, made with the sqlite3 tool.
prefs_seeds() {
  local dir="$1" schema="CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID"
  local rows="INSERT INTO prefs VALUES ('Wallet', 1017), ('Player', 'Avni'), ('Key_Magnet', 3), ('FirstRun', 0)"
  : > "$dir/empty"
  sqlite3 "$dir/healthy-wal" "PRAGMA page_size = 512; PRAGMA journal_mode = WAL; $schema; $rows;" >/dev/null
  sqlite3 "$dir/healthy-rollback" "PRAGMA page_size = 512; $schema; $rows;" >/dev/null
  sqlite3 "$dir/many-keys" "PRAGMA page_size = 512; $schema; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL
    SELECT i + 1 FROM n WHERE i < 60) INSERT INTO prefs SELECT 'Level_' || i || '_Stars', i % 4 FROM n;" >/dev/null
  sqlite3 "$dir/other-table" "PRAGMA page_size = 512; CREATE TABLE scores (name TEXT, points INT);
    INSERT INTO scores VALUES ('a', 1);" >/dev/null
  sqlite3 "$dir/text-values" "PRAGMA page_size = 512; CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT);
    INSERT INTO prefs VALUES ('Wallet', 1017);" >/dev/null
  sqlite3 "$dir/default-pages" "$schema; $rows;" >/dev/null
  printf 'SQLite format 3\0' > "$dir/header-only"
}

seed() {
  local target="$1" dir="$2"
  rm -rf "$dir" && mkdir -p "$dir"
  case "$target" in
    timeline) cp "$root"/fuzz/seeds/timeline/*.json "$dir/" ;;
    options) for f in "$root"/fuzz/seeds/options/*.txt; do
        tr '\n' '\0' < "$f" | head -c -1 > "$dir/$(basename "$f" .txt)"
      done ;;
    prefs_open) prefs_seeds "$dir" ;;
    level) cp "$root"/src/content/data/ParkingJamLevels/*.json "$dir/" ;;
    consent) cp "$root"/fuzz/seeds/consent/*.json "$dir/" ;;
  esac
}

# Per target: longest input, seconds one input may take, dictionary.
settings() {
  case "$1" in
    timeline) echo "8192 30 json.dict" ;;
    options) echo "1024 30 options.dict" ;;
    prefs_open) echo "16384 60 -" ;;
    level) echo "8192 30 json.dict" ;;
    consent) echo "8192 30 json.dict" ;;
  esac
}

# The committed corpus of a target, unpacked into $work/kept (empty when there is none yet).
unpack_kept() {
  local target="$1" work="$build/fuzz-runs/$1" archive="$root/fuzz/corpus/$1.tar.gz"
  rm -rf "$work/kept" && mkdir -p "$work/kept"
  if [[ -f "$archive" ]]; then tar -xzf "$archive" -C "$work/kept"; fi
}

# Replaces fuzz/corpus/<target>.tar.gz by the fewest inputs that reach every feature the committed
# corpus, this machine's corpus and the seeds reach (libFuzzer's merge into an empty folder). The
# archive is made the same way each time (names sorted, no times or owners), so it changes only
# with its inputs.
keep_corpus() {
  local target="$1" work="$build/fuzz-runs/$1" archive="$root/fuzz/corpus/$1.tar.gz"
  read -r max_len timeout _ < <(settings "$target")
  seed "$target" "$work/seeds"
  unpack_kept "$target"
  mkdir -p "$work/corpus" "$root/fuzz/corpus"
  local merged="$work/merged"
  rm -rf "$merged" && mkdir -p "$merged"
  (cd "$work" && "$build/fuzz/fuzz_$target" -merge=1 -max_len="$max_len" -timeout="$timeout" \
     -close_fd_mask=3 "$merged" "$work/kept" "$work/corpus" "$work/seeds" > "$work/merge.log" 2>&1) ||
    { echo "fuzz.sh: merging $target failed (log: $work/merge.log)" >&2; return 1; }
  (cd "$merged" && find . -type f -printf '%P\n' | LC_ALL=C sort |
     tar --no-recursion --mtime=@0 --owner=0 --group=0 --numeric-owner -cf - -T - | gzip -n -9 > "$archive.new")
  mv "$archive.new" "$archive"
  echo "$target: fuzz/corpus/$target.tar.gz keeps $(find "$merged" -type f | wc -l) inputs" \
       "($(du -sb "$merged" | cut -f1) bytes, $(stat -c %s "$archive") packed)"
}

if ((keep)); then
  for target in "${targets[@]}"; do keep_corpus "$target"; done
  exit 0
fi

status=0
summary=()
for target in "${targets[@]}"; do
  read -r max_len timeout dict < <(settings "$target")
  work="$build/fuzz-runs/$target"
  corpus="$work/corpus"  # grows from run to run
  found="$work/found"    # inputs that broke something
  logs="$work/logs"
  mkdir -p "$corpus" "$found"
  rm -rf "$logs" && mkdir -p "$logs"
  seed "$target" "$work/seeds"
  before="$(find "$found" -type f | wc -l)"
  per_worker=$(((runs + workers - 1) / workers))
  flags=(-runs="$per_worker" -max_len="$max_len" -timeout="$timeout" -close_fd_mask=3
         -artifact_prefix="$found/" -print_final_stats=1)
  [[ "$dict" != - ]] && flags+=(-dict="$root/fuzz/$dict")
  [[ -n "$seconds" ]] && flags+=(-max_total_time="$seconds")
  echo "fuzz $target: $workers x $per_worker executions (max_len $max_len)"
  started="$(date +%s.%N)"
  unpack_kept "$target"
  (cd "$logs" && "$build/fuzz/fuzz_$target" "${flags[@]}" -jobs="$workers" -workers="$workers" \
     "$corpus" "$work/seeds" "$work/kept" > "$logs/driver.log" 2>&1) || true
  ended="$(date +%s.%N)"
  # Every worker's final figures, printed when it ends for any reason (an interrupt too).
  done_runs="$(cat "$logs"/fuzz-*.log 2>/dev/null | sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' |
               awk '{s += $1} END {print s + 0}' || true)"
  finished="$( (grep -l '^Done [0-9]* runs' "$logs"/fuzz-*.log 2>/dev/null || true) | wc -l)"
  after="$(find "$found" -type f | wc -l)"
  line="$(awk -v t="$target" -v n="$done_runs" -v a="$started" -v b="$ended" -v w="$workers" \
          'BEGIN {s = b - a; printf "%-10s %11d executions in %7.1f s (%8.0f/s, %d workers)", t, n, s, n / s, w}')"
  if [[ "$after" -ne "$before" || "$finished" -ne "$workers" ]]; then
    line="$line: FAILED, $((after - before)) input(s) kept in $found (logs: $logs)"
    status=1
  else
    line="$line: no crash; corpus $(find "$corpus" -type f | wc -l) inputs"
  fi
  echo "$line"
  summary+=("$line")
done
echo
printf '%s\n' "${summary[@]}"
exit $status
