#!/usr/bin/env bash
# Makes Qt 6.4.2 (qtbase) for 64-bit Windows ready for the cross build and
# prints its folder. Outside the clone, in KORVO_WINDOWS_CACHE (default
# ~/.cache/korvoipsetup-windows):
#   1. already unpacked there: nothing to do;
#   2. a ready build qt-6.4.2-mingw64.tar.xz in KORVO_QT_ARCHIVE_DIR (default
#      ../shared/cache beside the clone, else beside the repository the clone
#      was made from, when that is a folder on this machine) whose SHA-256
#      matches the .sha256 file beside it: verified and unpacked;
#   3. otherwise built from Debian's own qt6-base source package with the
#      mingw-w64 compiler (40-60 minutes on two cores; needs Debian's source
#      lists, which this script enables when missing).
#   scripts/windows/qt.sh        -> prints the Qt folder on the last line
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=scripts/windows/ready-build.sh
source "$here/scripts/windows/ready-build.sh"
ready_build qt-6.4.2-mingw64 lib/cmake/Qt6/Qt6Config.cmake && exit 0

# ---- build from Debian's source package ----
echo "qt.sh: building Qt for Windows from Debian's qt6-base source (40-60 minutes)" >&2
enable_debian_sources qt.sh
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools ninja-build cmake dpkg-dev xz-utils
work=$cache/qt-build
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get source --download-only qt6-base)
orig=$(ls "$work"/qt6-base_6.4.2*.orig.tar.xz | head -n 1)
tar -xJf "$orig" -C "$work"
src=$(find "$work" -maxdepth 1 -type d -name 'qtbase*' | head -n 1)
[ -n "$src" ] || { echo "qt.sh: the source did not unpack as expected" >&2; exit 1; }
# The +dfsg source has no Wintab header (no tablet events); OpenGL is off
# through INPUT_opengl, since FEATURE_opengl=OFF alone leaves dynamic OpenGL
# on and the Windows platform plugin then fails to compile.
cmake -G Ninja -S "$src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DCMAKE_INSTALL_PREFIX="$target" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_zstd=OFF
cmake --build "$work/build"
rm -rf "$target"
cmake --install "$work/build"
find "$target" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
touch "$target/.korvo-ready"
rm -rf "$work"
echo "$target"
