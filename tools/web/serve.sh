#!/usr/bin/env bash
# Serves build-web/page (tools/web/build.sh makes it) on 127.0.0.1 and prints its address.
# Usage: tools/web/serve.sh [PORT]   (default 8630; 0 picks a free one)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
page="${KESTROVA_WEB_PAGE:-$root/build-web/page}"
if [[ ! -f "$page/index.html" ]]; then
  echo "tools/web/serve.sh: no page in $page; run tools/web/build.sh first" >&2
  exit 2
fi
exec python3 "$root/tools/web/serve.py" "$page" "${1:-8630}"
