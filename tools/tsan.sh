#!/usr/bin/env bash
# The ThreadSanitizer check: configures build-tsan/, builds the thread tests of tests/tsan/ (not part
# of ./test) and runs each; a race report fails the run. They cover the ad manager over the local ad
# network, the main-loop queue with producers on their own threads (posts, promises, clock
# listeners) and the preference store's writer and checkpointer threads.
# Usage: tools/tsan.sh [gtest filter]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake --preset tsan -S "$root" >/dev/null
targets=()
for source in "$root"/tests/tsan/*_test.cpp; do
  targets+=("test_tsan_$(basename "$source" .cpp)")
done
cmake --build "$root/build-tsan" -j "${KESTROVA_JOBS:-8}" --target "${targets[@]}"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
for target in "${targets[@]}"; do
  echo "== $target"
  "$root/build-tsan/tests/$target" --gtest_filter="${1:-*}"
done
