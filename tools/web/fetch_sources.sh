#!/usr/bin/env bash
# Fetches Debian's source packages of the libraries the browser build compiles itself, without
# touching the system's apt configuration: a private sources list (the system's own sources with
# their type changed to source), its own lists and cache, all inside the folder given.
# Usage: tools/web/fetch_sources.sh DIR PACKAGE...   (each package unpacked under DIR/src/)
set -euo pipefail
dir="$1"
shift
apt_dir="$dir/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$dir/src"

# One-line lists: "deb ..." becomes "deb-src ..."; deb822 files: "Types: deb" becomes "Types: deb-src".
: >"$apt_dir/sources.list"
if [[ -f /etc/apt/sources.list ]]; then
  sed -n -E 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' /etc/apt/sources.list >>"$apt_dir/sources.list"
fi
rm -f "$apt_dir/sources.list.d/"*
shopt -s nullglob
for f in /etc/apt/sources.list.d/*.list; do
  sed -n -E 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list.d/*.sources; do
  sed -E 's/^Types:.*$/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
shopt -u nullglob

apt_opts=(
  -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
  -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root"
)
# A mirror that fails once (a dropped connection, a list being published) is asked again.
apt_retry() {
  local attempt
  for attempt in 1 2 3 4; do
    apt-get "${apt_opts[@]}" -qq "$@" && return 0
    echo "tools/web/fetch_sources.sh: apt-get $* failed (attempt $attempt of 4)" >&2
    [[ $attempt -lt 4 ]] && sleep $((attempt * 15))
  done
  return 1
}
# The lists are fetched once per folder; a package not found in them refreshes them once.
if ! compgen -G "$apt_dir/lists/*Sources*" >/dev/null; then
  apt_retry update
fi
cd "$dir/src"
for pkg in "$@"; do
  if compgen -G "$pkg-*/" >/dev/null || compgen -G "${pkg}_*/" >/dev/null; then continue; fi
  if ! apt-get "${apt_opts[@]}" -qq source "$pkg" >/dev/null 2>"$dir/apt-source-$pkg.log"; then
    # Half-unpacked leftovers of the failed try would pass for the source next time.
    rm -rf "./$pkg"-*/ "./$pkg"_*
    apt_retry update
    apt_retry source "$pkg" >/dev/null
  fi
done
