#!/usr/bin/env bash
# The sanitizer pass that CI runs after ./test: builds build-asan/ (address and undefined-behaviour
# sanitizers), runs its tests, then plays a few short headless autoplay runs of the game. Any report
# (memory error, undefined behaviour, a leak outside the system libraries) fails it.
# Usage: tools/sanitize.sh [extra ctest arguments]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${KESTROVA_JOBS:-$(nproc)}"
build="$root/build-asan"

cmake --preset asan -S "$root" >/dev/null
cmake --build "$build" -j "$jobs"

with_display=()
[[ -z "${DISPLAY:-}" ]] && with_display=(xvfb-run -a -s "-screen 0 1280x720x24")

# The asan test preset sets the sanitizers' options (the same as below for the runs).
cd "$root"
# The leak checker's own tracer now and then crashes after a test has passed, as it stops the
# threads the GL driver started ("Tracer caught signal 11"). That is the sanitizer's fault, not a
# finding, so only tests that failed that way, and nothing else, are run once more.
ctest_log="$(mktemp)"
if ! "${with_display[@]}" ctest --preset asan -j "$jobs" --output-log "$ctest_log" "$@"; then
  failed_tests="$(grep -c . "$build/Testing/Temporary/LastTestsFailed.log" || true)"
  tracer_crashes="$(grep -c "Tracer caught signal" "$ctest_log" || true)"
  if [[ "$failed_tests" -gt 0 && "$tracer_crashes" -ge "$failed_tests" ]] &&
    ! grep -qE "ERROR: (Address|Leak)Sanitizer: |runtime error:|\[  FAILED  \]" "$ctest_log"; then
    echo "sanitize: $failed_tests test(s) lost to the leak checker's tracer crashing; running them again"
    "${with_display[@]}" ctest --preset asan --rerun-failed "$@" || { rm -f "$ctest_log"; exit 1; }
  else
    rm -f "$ctest_log"
    exit 1
  fi
fi
rm -f "$ctest_log"

# Stop at the first report, with a stack; a leak inside a system library is its own
# (tools/lsan.supp names only those).
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"

# Short runs of the game itself: the run, the journey from the launch scene (into the run by about
# frame 2100), the parking mode.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
runs=(
  "game|--scene Game --frames 1200 --seed 1"
  "journey|--frames 3000 --seed 2"
  "parking|--scene QV_ParkingJam --frames 1200 --seed 3"
)
failed=0
for run in "${runs[@]}"; do
  name="${run%%|*}"
  read -r -a args <<<"${run#*|}"
  log="$scratch/$name.log"
  if ! "$build/kestrova" --headless --autoplay --prefs "$scratch/$name.db" "${args[@]}" >"$scratch/$name.json" 2>"$log" ||
    grep -qE "runtime error:|Sanitizer|LeakSanitizer" "$log"; then
    echo "sanitize: the $name run (${args[*]}) reported:" >&2
    cat "$log" >&2
    failed=1
  else
    echo "sanitize: $name run clean: $(grep -o '"scenes":\[[^]]*\]' "$scratch/$name.json" || true)"
  fi
done
exit "$failed"
