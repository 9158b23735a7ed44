#!/usr/bin/env bash
# Builds the Windows programs on Debian with mingw-w64: KorvoIPSetup.exe,
# korvoctl.exe and korvo-devsim.exe in build-windows/, then the installer
# (NSIS) and the portable zip in build-windows/ (CPack).
#   scripts/windows/build.sh            everything
#   scripts/windows/build.sh --no-package   the programs and tests only
# Qt for Windows comes from scripts/windows/qt.sh and SQLite from
# scripts/windows/sqlite.sh (both outside the clone); the
# icon is drawn by the iconpng of a Linux build (build/ when it has one,
# else build-windows-host/).
set -euo pipefail
cd "$(dirname "$0")/../.."
package=1
if [ "${1:-}" = "--no-package" ]; then
    package=0
fi

packages=(g++-mingw-w64-x86-64-posix wine nsis googletest qt6-base-dev qt6-base-dev-tools qt6-translations-l10n cmake)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "build.sh: installing ${missing[*]}" >&2
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

qt=$(scripts/windows/qt.sh | tail -n 1)
[ -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ] || { echo "build.sh: no Qt for Windows in $qt" >&2; exit 1; }

sqlite=$(scripts/windows/sqlite.sh | tail -n 1)
[ -f "$sqlite/lib/libsqlite3.a" ] || { echo "build.sh: no SQLite for Windows in $sqlite" >&2; exit 1; }

iconpng=$PWD/build/tools/iconpng/iconpng
if [ ! -x "$iconpng" ]; then
    iconpng=$PWD/build-windows-host/tools/iconpng/iconpng
    cmake -S . -B build-windows-host -DBUILD_TESTING=OFF >/dev/null
    cmake --build build-windows-host -j"$(nproc)" --target iconpng
fi

cmake -S . -B build-windows --preset windows-mingw -DKORVO_BUILD_UI=ON -DKORVO_WINDOWS_QT="$qt" \
    -DSQLite3_INCLUDE_DIR="$sqlite/include" -DSQLite3_LIBRARY="$sqlite/lib/libsqlite3.a" -DKORVO_HOST_ICONPNG="$iconpng" \
    >/dev/null
cmake --build build-windows -j"$(nproc)"
if [ "$package" -eq 1 ]; then
    (cd build-windows && cpack -B "$PWD/packages" >/dev/null)
    ls -l build-windows/packages/*.exe build-windows/packages/*.zip
fi
