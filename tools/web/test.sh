#!/usr/bin/env bash
# The browser tests: builds what is missing (the web build, the desktop binary, the driver from
# package-lock.json), serves the page on 127.0.0.1 and runs the cases of cases.mjs in Debian's
# Chromium, headless. Extra arguments name cases (default: all).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
here="$root/tools/web"

page="$("$here/build.sh" | tail -1)"
if [[ ! -x "$root/build/kestrova" ]]; then
  cmake --preset release -S "$root" >/dev/null
  cmake --build --preset release --target kestrova
fi
if [[ ! -d "$here/node_modules/playwright-core" ]]; then
  # The driver only: it is pointed at Debian's Chromium and downloads no browser.
  # The registry may drop a connection: asked again before giving up.
  for attempt in 1 2 3 4; do
    (cd "$here" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent) && break
    echo "tools/web/test.sh: npm ci failed (attempt $attempt of 4)" >&2
    [[ $attempt -lt 4 ]] || exit 1
    sleep $((attempt * 15))
  done
fi

work="$(mktemp -d)"
server=""
cleanup() {
  [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# What the page must print: the desktop binary's summaries of the same journeys.
for seed in 1 2; do
  "$root/build/kestrova" --headless --autoplay --seed "$seed" --frames 20000 --prefs "$work/seed$seed.sqlite3" \
    2>/dev/null | tail -1 >"$work/seed$seed.json"
done

python3 "$here/serve.py" "$page" 0 >"$work/address" &
server=$!
for _ in $(seq 50); do
  [[ -s "$work/address" ]] && break
  sleep 0.1
done
address="$(head -1 "$work/address")"
[[ -n "$address" ]] || { echo "tools/web/test.sh: the page server did not start" >&2; exit 1; }
KESTROVA_DESKTOP="$root/build/kestrova" node "$here/cases.mjs" "$address" "$work" "$@"
