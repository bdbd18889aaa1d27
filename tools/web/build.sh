#!/usr/bin/env bash
# Builds the browser build into build-web/: installs what tools/web/deps.txt lists when missing,
# builds the libraries from Debian's sources once per machine (tools/web/build_deps.sh), compiles
# the game with Emscripten, and lays out the page in build-web/page/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done <"$root/tools/web/deps.txt"
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

prefix="$("$root/tools/web/build_deps.sh")"
out="$root/build-web"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [[ ! -f "$out/build.ninja" ]] || ! grep -q "KESTROVA_WEB_PREFIX:PATH=$prefix\$" "$out/CMakeCache.txt" 2>/dev/null; then
  emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKESTROVA_WEB_PREFIX:PATH="$prefix" "${launcher[@]}" >/dev/null
fi
cmake --build "$out" --target kestrova -j "${KESTROVA_WEB_JOBS:-$(nproc)}"

page="$out/page"
mkdir -p "$page"
cp "$out"/kestrova.js "$out"/kestrova.wasm "$out"/kestrova.data "$page/"
cp "$root"/tools/web/page/* "$page/"
echo "$page"
