#!/usr/bin/env bash
# The browser build's figures (not a test): the page's transfer size with gzip, start to first
# frame in headless Chromium, the headless frame in the page against the desktop binary's measured
# the same way in the same run, and the run's frame rate at 1280x720 under SwiftShader.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
here="$root/tools/web"
page="$("$here/build.sh" | tail -1)"
[[ -x "$root/build/kestrova" ]] || { cmake --preset release -S "$root" >/dev/null; cmake --build --preset release --target kestrova; }
[[ -d "$here/node_modules/playwright-core" ]] || (cd "$here" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)

work="$(mktemp -d)"
server=""
trap '[[ -n "$server" ]] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

# What a host that compresses would send: every file of the page, gzip -9.
bytes=0
for f in "$page"/*; do bytes=$((bytes + $(gzip -9 -c "$f" | wc -c))); done

# The desktop's headless frame, measured as the page's is: the difference of two runs' wall times.
native_frame_us() {
  python3 - "$root/build/kestrova" "$work/native$1" <<'PY'
import subprocess, sys, time
binary, prefs = sys.argv[1], sys.argv[2]
def wall(frames):
    start = time.perf_counter()
    subprocess.run([binary, "--headless", "--autoplay", "--seed", "1", "--frames", str(frames),
                    "--prefs", f"{prefs}-{frames}.sqlite3"], check=True, capture_output=True)
    return time.perf_counter() - start
short, long = 2000, 12000
print((wall(long) - wall(short)) * 1e6 / (long - short))
PY
}

python3 "$here/serve.py" "$page" 0 >"$work/address" &
server=$!
for _ in $(seq 50); do [[ -s "$work/address" ]] && break; sleep 0.1; done
page_figures="$(node "$here/bench.mjs" "$(head -1 "$work/address")" | tail -1)"
native="$(for i in 1 2 3; do native_frame_us $i; done | sort -n | sed -n 2p)"
python3 - "$bytes" "$native" "$page_figures" <<'PY'
import json, sys
size, native, page = int(sys.argv[1]), float(sys.argv[2]), json.loads(sys.argv[3])
print(f"transfer size (gzip -9, every file of the page): {size / 1e6:.2f} MB (goal <= 8)")
print(f"start to first frame, headless Chromium: {page['first_frame_ms']:.0f} ms (goal <= 1500)")
print(f"headless frame: page {page['page_headless_frame_us']:.1f} us, desktop {native:.1f} us, "
      f"ratio {page['page_headless_frame_us'] / native:.2f} (goal <= 1.5)")
print(f"windowed run at 1280x720 under SwiftShader: {page['swiftshader_fps_1280x720']:.1f} frames per second")
PY
