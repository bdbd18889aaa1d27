#!/usr/bin/env bash
# Proves that the game's sound reaches a real output: runs the sound-output test, which plays the coin
# chime and then the music through OpenAL Soft's wave driver into a WAV file, and measures that file
# with sox. Not part of ./test (the test itself is; this keeps the file and prints the figures).
# Usage: tools/sound_check.sh [build dir] [wav file]      defaults: build/ and /tmp/x.wav
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
wav="${2:-/tmp/x.wav}"
if ! command -v sox >/dev/null; then
  echo "sound_check: sox is not installed (it is listed in tools/deps.txt; run tools/setup.sh)" >&2
  exit 1
fi
cmake --build "$build" --target test_runflow_sound_output_test
KESTROVA_SOUND_WAV="$wav" "$build/tests/test_runflow_sound_output_test" --gtest_brief=1
# The test plays the chime as soon as the device opens and unmutes the music once the chime is over.
echo "== $wav: whole file"
sox "$wav" -n stat
echo "== chime (0 - 0.45 s)"
sox "$wav" -n trim 0 0.45 stat
echo "== music (from 0.7 s)"
sox "$wav" -n trim 0.7 stat
