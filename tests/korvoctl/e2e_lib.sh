# Shared by the korvoctl end-to-end scripts (sourced): a work folder,
# PASS/FAIL lines, devsim started in the device namespace and what reached it.
# Needs $devsim; runs inside the tool namespace made by scripts/netns.sh.
: "${KORVO_DEVICE_NS:?run me through scripts/netns.sh}"
: "${KORVO_TOOL_NS:?run me through scripts/netns.sh}"
work=$(mktemp -d)
failures=0
dev_pid=

# Scripts may define extra_cleanup before sourcing this file.
cleanup() {
    stop_devsim
    if declare -F extra_cleanup >/dev/null; then
        extra_cleanup
    fi
    rm -rf "$work"
}
trap cleanup EXIT

pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# start_devsim NAMESPACE ARGS...: devsim in the background; waits for its line.
start_devsim() {
    local ns=$1
    shift
    : >"$work/devsim.out"
    ip netns exec "$ns" "$devsim" --verbose "$@" >"$work/devsim.out" 2>"$work/devsim.err" &
    dev_pid=$!
    for _ in $(seq 100); do
        grep -q "listening" "$work/devsim.out" && return 0
        sleep 0.1
    done
    echo "devsim did not come up" >&2
    cat "$work/devsim.err" >&2
    exit 1
}
stop_devsim() {
    if [ -n "$dev_pid" ]; then
        kill "$dev_pid" 2>/dev/null
        wait "$dev_pid" 2>/dev/null
        dev_pid=
    fi
}
# Frames devsim received from the tool with this key (verbose output: "<-"
# received, "->" sent).
received() { grep '^<- ' "$work/devsim.out" | grep -c "$1" || true; }
