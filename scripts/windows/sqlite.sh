#!/usr/bin/env bash
# Makes SQLite 3.40.1 for 64-bit Windows (a static library and its headers,
# the version of Debian's libsqlite3-dev) ready for the cross build and
# prints its folder. Outside the clone, in KORVO_WINDOWS_CACHE (default
# ~/.cache/korvoipsetup-windows):
#   1. already unpacked there: nothing to do;
#   2. a ready build sqlite-3.40.1-mingw64.tar.xz in KORVO_QT_ARCHIVE_DIR
#      (default ../shared/cache beside the clone, else beside the repository
#      the clone was made from) whose SHA-256 matches the .sha256 beside it:
#      verified and unpacked;
#   3. otherwise built from Debian's own sqlite3 source package with the
#      mingw-w64 compiler (about a minute; needs Debian's source lists,
#      which this script enables when missing).
#   scripts/windows/sqlite.sh    -> prints the SQLite folder on the last line
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=scripts/windows/ready-build.sh
source "$here/scripts/windows/ready-build.sh"
ready_build sqlite-3.40.1-mingw64 lib/libsqlite3.a && exit 0

# ---- build from Debian's source package ----
echo "sqlite.sh: building SQLite for Windows from Debian's sqlite3 source" >&2
enable_debian_sources sqlite.sh
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    g++-mingw-w64-x86-64-posix tcl dpkg-dev xz-utils make
work=$cache/sqlite-build
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get source --download-only sqlite3)
orig=$(ls "$work"/sqlite3_3.40.1*.orig.tar.xz | head -n 1)
tar -xJf "$orig" -C "$work"
src=$(find "$work" -maxdepth 1 -type d -name 'sqlite3*' | head -n 1)
[ -n "$src" ] || { echo "sqlite.sh: the source did not unpack as expected" >&2; exit 1; }
mkdir -p "$work/build"
(cd "$work/build" && "$src/configure" --disable-tcl >/dev/null && make sqlite3.c sqlite3.h >/dev/null)
# Debian's durability and feature defaults; no run-time extension loading.
x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_SYNCHRONOUS=2 \
    -DSQLITE_DEFAULT_WAL_SYNCHRONOUS=2 -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA \
    -DSQLITE_ENABLE_MATH_FUNCTIONS -DSQLITE_USE_URI=1 -DSQLITE_OMIT_LOAD_EXTENSION \
    -c "$work/build/sqlite3.c" -o "$work/build/sqlite3.o"
rm -rf "$target"
mkdir -p "$target/lib" "$target/include"
x86_64-w64-mingw32-ar rcs "$target/lib/libsqlite3.a" "$work/build/sqlite3.o"
cp "$work/build/sqlite3.h" "$src/src/sqlite3ext.h" "$target/include/" 2>/dev/null ||
    cp "$work/build/sqlite3.h" "$target/include/"
touch "$target/.korvo-ready"
rm -rf "$work"
echo "$target"
