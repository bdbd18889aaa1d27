#!/usr/bin/env bash
# The ThreadSanitizer check: configures build-tsan/, builds the thread tests of tests/tsan/ (not part
# of ./test) and runs them; a race report fails the run. Usage: tools/tsan.sh [gtest filter]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake --preset tsan -S "$root" >/dev/null
cmake --build "$root/build-tsan" -j "${KESTROVA_JOBS:-8}" --target test_tsan_ad_manager_cycles_test
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"$root/build-tsan/tests/test_tsan_ad_manager_cycles_test" --gtest_filter="${1:-*}"
