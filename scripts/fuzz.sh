#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined sanitizers) and
# runs them.
#   scripts/fuzz.sh [seconds] [parallel runs] [target ...]
#       each target for the given number of seconds (default 300), two at a
#       time; what the fuzzer learns is kept in the corpus folder between runs;
#       FUZZ_RUNS, when set, also ends each target after that many executions
#   scripts/fuzz.sh --smoke [target ...]
#       quick check for CI: builds every target, then runs each over its
#       seeds and for a short bounded time (FUZZ_SMOKE_SECONDS, default 10,
#       and at most FUZZ_SMOKE_RUNS inputs, default 100000), two at a time,
#       with a fixed seed and a corpus that is thrown away
# The targets are every tools/fuzz/fuzz_*.cpp (the default list is taken from
# those files, so a new target cannot be left out). A target that does not
# build, has no seeds, crashes, hangs, leaks or breaks an invariant makes the
# script fail, naming the target.
# Folders: build-fuzz (FUZZ_BUILD_DIR); seeds are written by make_corpus into
# <build>/fuzz-seeds; the corpus is kept in <build>/fuzz-corpus
# (FUZZ_CORPUS_DIR); logs, crashes, hangs and broken invariants go to
# <build>/fuzz-artifacts (FUZZ_ARTIFACT_DIR).
# Needs clang and its libFuzzer runtime (Debian: clang, libclang-rt-14-dev).
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
smoke=0
if [ "${1:-}" = "--smoke" ]; then
    smoke=1
    shift
    seconds=${FUZZ_SMOKE_SECONDS:-10}
    parallel=2
    requested=("$@")
else
    seconds=${1:-300}
    parallel=${2:-2}
    requested=("${@:3}")
fi
build=${FUZZ_BUILD_DIR:-build-fuzz}
corpusRoot=${FUZZ_CORPUS_DIR:-$build/fuzz-corpus}
artifacts=${FUZZ_ARTIFACT_DIR:-$build/fuzz-artifacts}

fail() {
    echo "fuzz.sh: $*" >&2
    exit 1
}

# Every target with a source file; a requested name must be one of them.
all=()
for source in tools/fuzz/fuzz_*.cpp; do
    all+=("$(basename "$source" .cpp)")
done
[ ${#all[@]} -gt 0 ] || fail "no fuzz targets in tools/fuzz"
targets=("${all[@]}")
if [ ${#requested[@]} -gt 0 ]; then
    targets=("${requested[@]}")
    for t in "${targets[@]}"; do
        [ -f "tools/fuzz/$t.cpp" ] || fail "$t: no such target (targets: ${all[*]})"
    done
fi

if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ is missing (Debian: apt-get install clang libclang-rt-14-dev)" >&2
    exit 2
fi
if ! clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a | grep -q /; then
    echo "fuzz.sh: the libFuzzer runtime is missing (Debian: apt-get install libclang-rt-14-dev)" >&2
    exit 2
fi

mkdir -p "$artifacts"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVO_SANITIZE=ON -DKORVO_FUZZ=ON -DKORVO_BUILD_UI=OFF >"$artifacts/configure.log" 2>&1 ||
    fail "configuring $build failed - see $artifacts/configure.log"

# All targets in one build; when that fails, one at a time, so that the
# failure names its target.
if cmake --build "$build" -j2 --target make_corpus "${targets[@]}" >"$artifacts/build.log" 2>&1; then
    built=1
else
    built=0
fi
for t in make_corpus "${targets[@]}"; do
    [ "$built" -eq 1 ] && break
    if ! cmake --build "$build" -j2 --target "$t" >"$artifacts/build-$t.log" 2>&1; then
        grep -E 'error|Error' "$artifacts/build-$t.log" | head -n 10 >&2 || true
        if grep -qE 'No rule to make target|unknown target' "$artifacts/build-$t.log"; then
            fail "$t FAILED to build: the build knows no such target (missing in tools/fuzz/CMakeLists.txt?)"
        fi
        fail "$t FAILED to build - see $artifacts/build-$t.log"
    fi
done
[ "$built" -eq 1 ] || fail "the build FAILED, though each target built alone - see $artifacts/build.log"

rm -rf "$build/fuzz-seeds"
"$build/tools/fuzz/make_corpus" "$build/fuzz-seeds" || fail "make_corpus failed"
for t in "${targets[@]}"; do
    [ -n "$(ls -A "$build/fuzz-seeds/$t" 2>/dev/null)" ] || fail "$t FAILED: make_corpus wrote no seeds for it"
done

# The settings file target writes its files below TMPDIR; libFuzzer ends
# without running exit handlers, so the folder is removed here. A folder of
# this run's own, in memory when there is room for it.
tmpParent=$build
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    tmpParent=/dev/shm
fi
TMPDIR=$(mktemp -d "$tmpParent/korvo-fuzz-tmp.XXXXXX")
case "$TMPDIR" in
/*) ;;
*) TMPDIR="$PWD/$TMPDIR" ;;
esac
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
    local t=$1
    local corpus
    local options=(-max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$artifacts/$t-")
    if [ -f "tools/fuzz/$t.dict" ]; then
        options+=(-dict="tools/fuzz/$t.dict")
    fi
    if [ "$smoke" -eq 1 ]; then
        corpus="$TMPDIR/corpus-$t"
        options+=(-runs="${FUZZ_SMOKE_RUNS:-100000}" -seed=1)
    else
        corpus="$corpusRoot/$t"
        if [ -n "${FUZZ_RUNS:-}" ]; then
            options+=(-runs="$FUZZ_RUNS")
        fi
    fi
    mkdir -p "$corpus"
    local log="$artifacts/$t.log"
    local status=0
    "$build/tools/fuzz/$t" "${options[@]}" "$corpus" "$build/fuzz-seeds/$t" >"$log" 2>&1 || status=$?
    # A run that ends early (a leak in the seeds) may print no coverage or
    # statistics; the lookups must not end the function (set -e).
    local execs
    execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' || true)
    local cov
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | awk '{print $2}' || true)
    local seeds
    seeds=$(ls "$build/fuzz-seeds/$t" | wc -l)
    if [ "$status" -eq 0 ] && [ "${execs:-0}" -lt "$seeds" ]; then
        echo "$t: FAILED - ran ${execs:-no} inputs, fewer than its $seeds seeds - see $log"
        return 1
    fi
    if [ "$status" -eq 0 ]; then
        local rate
        rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | awk '{print $2}' || true)
        echo "$t: ${seconds} s at most, ${execs} executions (${rate:-?}/s), coverage ${cov:-?}," \
            "corpus $(ls "$corpus" | wc -l) inputs: clean"
        return 0
    fi
    echo "$t: FAILED (status $status) - see $log"
    grep -E 'invariant broken|ERROR|runtime error|SUMMARY|Test unit written' "$log" | head -n 5 || true
    return "$status"
}

failed=()
pids=()
names=()
for t in "${targets[@]}"; do
    run_one "$t" &
    pids+=($!)
    names+=("$t")
    if [ ${#pids[@]} -ge "$parallel" ]; then
        wait "${pids[0]}" || failed+=("${names[0]}")
        pids=("${pids[@]:1}")
        names=("${names[@]:1}")
    fi
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("${names[$i]}")
done

mode="run"
if [ "$smoke" -eq 1 ]; then
    mode="smoke"
fi
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz.sh: $mode FAILED for ${failed[*]} ($((SECONDS - started)) s)" >&2
    exit 1
fi
echo "fuzz.sh: $mode of ${#targets[@]} targets clean ($((SECONDS - started)) s)"
