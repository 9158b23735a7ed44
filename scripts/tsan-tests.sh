#!/usr/bin/env bash
# Builds every test program with ThreadSanitizer and runs them through CTest:
# the programs that start threads (the wait window's worker, the sync and
# log-file tests, the UDP client and its receive thread, the korvoctl station,
# devsim, the window tests whose windows drive those threads, the end-to-end
# runs of the real programs) and the rest alike, so a program that starts a
# thread later is covered without a list to keep.
# Usage: scripts/tsan-tests.sh [build-dir] (default: build-tsan)
# Environment: JOBS (parallel build jobs, default: processors), REPEAT (runs
# of each test, default 1). A ThreadSanitizer report fails the test that
# produced it.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-tsan}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
repeat=${REPEAT:-1}

# Every test runs, the window tests on the offscreen platform included. Qt
# itself is not built with ThreadSanitizer: its own threads (the Qt Test
# watchdog, the image thread pool of painting) synchronise through its
# futex-based mutexes, which the sanitizer cannot see, and every such pair of
# accesses inside Qt would be reported. ignore_noninstrumented_modules=1 stops
# the sanitizer from judging the memory that uninstrumented libraries touch
# through it (operator delete, memmove from Qt); every access of our own
# code is still checked, on every thread, also when it runs inside Qt's event
# loop.
#
# A child process is started with posix_spawn (korvotest::RunProgram in
# tests/e2e/E2eSupport.h), not QProcess: Qt starts its child on the parent's
# memory (a vfork-like clone) through the sanitizer's fork hooks, which then
# take the parent for a child forked from many threads and ignore every
# access and synchronisation of it from then on, silently: the wait window's
# worker and the Site menu's reading went unchecked in the end-to-end runs
# that way. die_after_fork is left on (the sanitizer's default), so a test
# program so blinded ends at its next thread start ("starting new threads
# after multi-threaded fork"); the two tests whose subject is the real
# program they start through QProcess (test_app_process,
# e2e_shell_discovery) turn it off for themselves in their CMakeLists.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVO_TSAN=ON -DKORVO_WERROR=ON >/dev/null
cmake --build "$dir" -j"$jobs"

mapfile -t programs < <(ctest --test-dir "$dir" -N | sed -n 's/^ *Test *#[0-9]*: *//p')
if [ ${#programs[@]} -eq 0 ]; then
    echo "tsan-tests: no tests found in $dir" >&2
    exit 1
fi
echo "tsan-tests: ThreadSanitizer runs ${#programs[@]} tests: ${programs[*]}"

export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
suppressions="$PWD/tests/tsan.supp"
if [ -f "$suppressions" ]; then
    export TSAN_OPTIONS="$TSAN_OPTIONS:suppressions=$suppressions"
fi
bash scripts/run-ctest.sh "$dir" --output-on-failure -j"$jobs" --timeout 600 \
    --repeat until-fail:"$repeat"
