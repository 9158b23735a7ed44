#!/usr/bin/env bash
# Installs what is missing, then configures, builds and runs every test twice:
# a plain build and a build with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer; then the concurrency tests under
# ThreadSanitizer; then the core alone, configured as on a machine without
# Qt; last the Debian package, installed on this machine, checked and removed.
# Warnings are errors in every build.
# Exits non-zero when any step or test fails.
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

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVO_WERROR=ON "$@"
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 600
}

echo "== plain build =="
run_suite build
echo "== sanitizer build (address, undefined) =="
run_suite build-asan -DKORVO_SANITIZE=ON
echo "== thread sanitizer build (concurrency tests) =="
bash scripts/tsan-tests.sh build-tsan
echo "== core without Qt (KORVO_BUILD_UI=OFF) =="
run_suite build-core -DKORVO_BUILD_UI=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=TRUE
echo "== Debian package (built, installed, checked, removed) =="
bash scripts/package.sh
ctest --test-dir build-pkg -L package --output-on-failure
echo "all tests passed"
