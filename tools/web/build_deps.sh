#!/usr/bin/env bash
# Builds the libraries the browser build needs from Debian's source packages with Emscripten, once
# per machine: into a cache folder keyed by this script, the compiler's version and the source
# versions, so a machine that has built them before only finds them. Prints the install prefix.
# Usage: tools/web/build_deps.sh            (KESTROVA_WEB_CACHE overrides the cache folder)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache_root="${KESTROVA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kestrova/web-deps}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${KESTROVA_WEB_JOBS:-$(nproc)}"
packages=(libsdl2 bullet imgui sqlitecpp)
# The flags every library and the game are compiled with: one exception model for all of them.
common_flags="-O2 -fwasm-exceptions"

# Raise when the way the libraries are built changes: the cache key is this, the compiler's version
# and the source packages' versions.
recipe=1
key_input="recipe $recipe; $(em++ --version 2>/dev/null | sed -n 1p)"
for pkg in "${packages[@]}"; do
  key_input+="$(dpkg-query -W -f='${Version}' "lib${pkg#lib}-dev" 2>/dev/null || true)"
done
key="$(printf '%s' "$key_input" | sha256sum | cut -c1-16)"
dir="$cache_root/$key"
prefix="$dir/prefix"
if [[ -f "$dir/done" ]]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$dir"
exec 9>"$dir.lock"
flock 9
if [[ -f "$dir/done" ]]; then
  echo "$prefix"
  exit 0
fi
# A try that stopped half-way (a killed job, a full disk) leaves nothing that the next one would take
# for finished: sources, builds and the prefix start over; the fetched lists are kept.
rm -rf "$dir/src" "$dir/build" "$prefix"
log="$dir/build.log"
: >"$log"
{
  "$here/fetch_sources.sh" "$dir" "${packages[@]}"
  src="$dir/src"
  one() { compgen -G "$src/$1-*/" | head -1; }

  emcmake cmake -S "$(one libsdl2)" -B "$dir/build/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$common_flags" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  cmake --build "$dir/build/sdl2" -j "$jobs"
  cmake --install "$dir/build/sdl2"

  emcmake cmake -S "$(one bullet)" -B "$dir/build/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_CXX_FLAGS="$common_flags" -DCMAKE_C_FLAGS="$common_flags" \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
  cmake --build "$dir/build/bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath
  for lib in BulletDynamics BulletCollision LinearMath; do
    cmake --install "$dir/build/bullet/src/$lib"
  done
  # Bullet's headers install with its libraries' folders; the top-level ones come from the source.
  cp "$(one bullet)"/src/*.h "$prefix/include/bullet/"

  # SQLiteCpp carries the SQLite amalgamation it was released with; one thread, no extensions, and
  # exclusive locking, so a log's index lives in memory (the page has no shared memory to map).
  emcmake cmake -S "$(one sqlitecpp)" -B "$dir/build/sqlitecpp" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_CXX_FLAGS="$common_flags" \
    -DCMAKE_C_FLAGS="$common_flags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1" \
    -DSQLITECPP_INTERNAL_SQLITE=ON -DSQLITECPP_RUN_CPPLINT=OFF -DSQLITECPP_RUN_CPPCHECK=OFF \
    -DSQLITECPP_BUILD_TESTS=OFF -DSQLITECPP_BUILD_EXAMPLES=OFF -DSQLITE_ENABLE_COLUMN_METADATA=OFF \
    -DSQLITECPP_USE_STACK_PROTECTION=OFF
  cmake --build "$dir/build/sqlitecpp" -j "$jobs"
  cmake --install "$dir/build/sqlitecpp"
  cp "$(one sqlitecpp)/sqlite3/sqlite3.h" "$prefix/include/"
  cp "$dir/build/sqlitecpp/sqlite3/libsqlite3.a" "$prefix/lib/"

  # Dear ImGui has no build of its own: its core, with its font code taken from Debian's stb as the
  # desktop library is built, and stb's implementations compiled here from the same headers.
  imgui="$(one imgui)"
  mkdir -p "$dir/build/imgui/include" "$prefix/include/imgui"
  # Only stb's folder from the system's headers, never the rest of /usr/include.
  ln -sfn /usr/include/stb "$dir/build/imgui/include/stb"
  cat >"$dir/build/imgui/stb_impl.c" <<'C'
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#include <stb/stb_image_write.h>
#include <stb/stb_image.h>
C
  objs=()
  for f in imgui imgui_draw imgui_tables imgui_widgets; do
    em++ $common_flags -std=c++17 -I"$imgui" -DIMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION \
      '-DIMGUI_STB_RECT_PACK_FILENAME=<stb/stb_rect_pack.h>' -DIMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION \
      '-DIMGUI_STB_TRUETYPE_FILENAME=<stb/stb_truetype.h>' -isystem "$dir/build/imgui/include" \
      -c "$imgui/$f.cpp" -o "$dir/build/imgui/$f.o"
    objs+=("$dir/build/imgui/$f.o")
  done
  emcc $common_flags -c "$dir/build/imgui/stb_impl.c" -isystem "$dir/build/imgui/include" -o "$dir/build/imgui/stb_impl.o"
  emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
  emar rcs "$prefix/lib/libstb.a" "$dir/build/imgui/stb_impl.o"
  cp "$imgui"/*.h "$prefix/include/imgui/"
  touch "$dir/done"
} >>"$log" 2>&1 || {
  echo "tools/web/build_deps.sh: building the web libraries failed; see $log" >&2
  tail -20 "$log" >&2
  exit 1
}
echo "$prefix"
