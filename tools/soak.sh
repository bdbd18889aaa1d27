#!/usr/bin/env bash
# Long autopiloted runs (480,000 frames, over two hours of game time, top speed) for a few seeds,
# side by side; fails if any run is hit, stops, creates scene objects late or reports a fault.
# Not part of ./test. Usage: tools/soak.sh [frames] [seed...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
frames="${1:-480000}"
shift || true
seeds=("$@")
[[ ${#seeds[@]} -gt 0 ]] || seeds=(1 2 3)
dir="$(mktemp -d)"
for seed in "${seeds[@]}"; do
  "$root/build/kestrova" --headless --scene Game --autoplay --frames "$frames" --seed "$seed" \
    --prefs "$dir/soak-$seed.sqlite3" > "$dir/soak-$seed.json" 2>/dev/null &
done
wait
status=0
for seed in "${seeds[@]}"; do
  line="$(tail -n 1 "$dir/soak-$seed.json")"
  echo "seed $seed: $line"
  python3 - "$line" <<'PY' || status=1
import json, sys
run = json.loads(sys.argv[1])
bad = [k for k, ok in (("hits", run["hits"] == 0), ("alive", run["alive"]), ("fault", run["fault"] is None),
                       ("objects_created", run["objects_created"] == 0)) if not ok]
if bad:
    print("  FAILED:", ", ".join(bad))
    sys.exit(1)
PY
done
rm -rf "$dir"
exit $status
