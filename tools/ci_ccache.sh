#!/usr/bin/env bash
# Installs Debian's ccache when it is missing (for .ci/run, which compiles everything through it).
set -euo pipefail
command -v ccache >/dev/null && exit 0
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
# A mirror that fails once is asked again before CI gives up.
for attempt in 1 2 3; do
  "${sudo[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends ccache &&
    exit 0
  echo "tools/ci_ccache.sh: installing ccache failed (attempt $attempt of 3)" >&2
  sleep $((attempt * 10))
done
exit 1
