#!/usr/bin/env bash
# Builds the Debian package of the tool: KorvoIPSetup, korvoctl,
# korvo-devsim, the desktop entry with its icons and the manual pages. The
# package lands in the package build folder (build-pkg, or BUILD_DIR), named
# korvoipsetup_<version>_<arch>.deb; its path is the last line printed.
#
# Built with optimisation; CPack strips the programs in the package. Its
# dependencies are taken from the libraries the programs link
# (dpkg-shlibdeps). The folder also registers the package test:
#   ctest --test-dir build-pkg -L package --output-on-failure   (as root)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-pkg}

bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DKORVO_PACKAGE_TEST=ON \
    -DKORVO_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)"
rm -f "$build"/korvoipsetup_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/korvoipsetup_*.deb)
echo "package.sh: built $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
echo "$PWD/$deb"
