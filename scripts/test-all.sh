#!/usr/bin/env bash
# Installs what is missing, then configures, builds and runs every test twice:
# a plain build and a build with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer; then the test programs under ThreadSanitizer;
# then the core alone, configured as on a machine without Qt; then a short
# smoke run of every fuzz target; the Debian package, installed on this
# machine, checked and removed; last the Windows programs, installer and zip,
# built with mingw-w64 and tested under Wine (scripts/windows/). Warnings are
# errors in every build.
#
# A test that could not run here (for example without the rights to create
# network namespaces) is a skip: listed with its reason at the end. When the
# environment variable CI is set (and not "false" or "0") it is a failure
# instead, and the stage that met it fails naming the test.
# Exits non-zero when any step or test fails. Prints each stage's time and
# compiler cache hit rate as it ends, and all of them with the total at the
# end. Every build compiles through the compiler cache that every build
# folder and clone share (cmake/CompilerCache.cmake), so the package and
# core-only builds take what the plain build compiled, and a clean clone run
# after a run in the working checkout compiles almost nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# Leaks of third-party code, if any, are listed with a reason per line.
if [ -f tests/lsan.supp ]; then
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
fi
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

KORVO_SKIP_SUMMARY=$(mktemp)
export KORVO_SKIP_SUMMARY
times=$(mktemp)
trap 'rm -f "$KORVO_SKIP_SUMMARY" "$times"' EXIT

# stage NAME command...: runs one stage and keeps its time.
# The Windows programs (mingw-w64), the installer and zip checked as files,
# the tests under Wine, the end-to-end checks against devsim and the byte
# comparisons with the Linux build in build/ (run after the plain build).
windows_suite() {
    bash scripts/windows/build.sh
    bash scripts/windows/package-check.sh
    bash scripts/windows/test.sh -j"$jobs" --timeout 600
    bash scripts/windows/e2e.sh
}

# The compiler cache (cmake/CompilerCache.cmake) shared by every stage and by
# a clone in another folder; its counters give each stage's hit rate.
ccache_dir=${CCACHE_DIR:-$HOME/.cache/korvoipsetup/ccache}
ccache_counts() {
    if command -v ccache >/dev/null; then
        CCACHE_DIR=$ccache_dir ccache --print-stats 2>/dev/null |
            awk '$1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { h += $2 }
                 $1 == "cache_miss" { m += $2 }
                 END { print h + 0, m + 0 }'
    else
        echo "0 0"
    fi
}

stage() {
    local name=$1
    shift
    echo "== $name =="
    local start=$SECONDS
    local before after
    before=$(ccache_counts)
    "$@"
    after=$(ccache_counts)
    local hits=$((${after% *} - ${before% *}))
    local misses=$((${after#* } - ${before#* }))
    local rate="no compiles"
    if [ $((hits + misses)) -gt 0 ]; then
        rate="compiler cache: $((100 * hits / (hits + misses)))% hits of $((hits + misses))"
    fi
    printf '%-52s %5d s   %s\n' "$name" $((SECONDS - start)) "$rate" | tee -a "$times"
}

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVO_WERROR=ON "$@"
    cmake --build "$dir" -j"$jobs"
    bash scripts/run-ctest.sh "$dir" --output-on-failure -j"$jobs" --timeout 600
}

package_suite() {
    bash scripts/package.sh
    bash scripts/run-ctest.sh build-pkg -L package --output-on-failure
}

stage "plain build" run_suite build
stage "sanitizer build (address, undefined)" run_suite build-asan -DKORVO_SANITIZE=ON
stage "thread sanitizer build" bash scripts/tsan-tests.sh build-tsan
stage "core without Qt (KORVO_BUILD_UI=OFF)" run_suite build-core -DKORVO_BUILD_UI=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=TRUE
stage "fuzz targets (smoke)" bash scripts/fuzz.sh --smoke
stage "Debian package (built, installed, checked, removed)" package_suite
stage "Windows: built, tested under Wine, end to end" windows_suite

echo "== stage times =="
cat "$times"
printf '%-52s %5d s\n' "total" "$SECONDS"
if [ -s "$KORVO_SKIP_SUMMARY" ]; then
    echo "== tests that could not run here (skipped; in CI they fail) =="
    cat "$KORVO_SKIP_SUMMARY"
    echo "all tests passed that could run; $(grep -c '^[^ ]' "$KORVO_SKIP_SUMMARY") skipped (see above)"
else
    echo "all tests passed"
fi
