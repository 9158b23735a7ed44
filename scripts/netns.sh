#!/usr/bin/env bash
# Private network namespaces for end-to-end tests, demos and benchmarks.
#
# Two namespaces joined by a veth pair, nothing else:
#   tool namespace    korvo-tool-<id>  veth "ktool"  10.231.0.1/24
#   device namespace  korvo-dev-<id>   veth "kdev"   10.231.0.2/24
# Loopback is up in both, and each has a default route over its veth end, so
# a datagram to the limited broadcast address 255.255.255.255 sent in the
# tool namespace leaves through the veth and reaches the device namespace.
# Nothing is created or changed in the host's own network namespace.
#
# Usage:
#   netns.sh run [options] -- [device command...] -- tool command...
#       Creates a fresh pair (id = this script's process id), starts the
#       device command (if any) in the background in the device namespace,
#       runs the tool command in the tool namespace, stops the device command
#       and removes both namespaces, also when something fails or the script
#       is interrupted. Exits with the tool command's status.
#       Options:
#         --wait-udp PORT  before the tool command starts, wait (at most 10 s)
#                          until a UDP socket on PORT exists in the device
#                          namespace; fail if the device command ends first
#         --no-route       leave out the default routes (only the /24 subnet
#                          route remains, so 255.255.255.255 is unreachable)
#         --second-card    a second card in the tool namespace to a second
#                          device namespace korvo-dev2-<id>:
#                          veth "ktool2" 10.231.1.1/24 to "kdev2" 10.231.1.2/24
#                          (the tool namespace's default route stays on ktool);
#                          the commands then also see KORVO_DEVICE2_NS,
#                          KORVO_TOOL2_IP=10.231.1.1, KORVO_DEVICE2_IP=10.231.1.2
#       Both commands see the environment variables
#         KORVO_TOOL_NS, KORVO_DEVICE_NS    the namespace names
#         KORVO_TOOL_IP=10.231.0.1, KORVO_DEVICE_IP=10.231.0.2
#       so a tool command may start further device programs itself with
#       "ip netns exec $KORVO_DEVICE_NS program ...".
#   netns.sh up ID [--no-route]   creates korvo-tool-ID and korvo-dev-ID
#   netns.sh down ID              removes them (no error if absent)
#   netns.sh exec ID tool|dev -- command...
#                                 runs a command in one of them
#   netns.sh check                tells whether namespaces can be created here
#
# Needs iproute2 and the rights to create network namespaces (root, or
# CAP_SYS_ADMIN with CAP_NET_ADMIN). The check is a real attempt: a throw-away
# namespace is created and removed. Without those rights every subcommand
# except "down" says why and exits with status 77, which CTest reports as a
# skipped test (SKIP_RETURN_CODE); when the environment variable CI is set
# (and not "false" or "0") it exits with status 1 instead, so a CI run fails
# rather than skip. Other failures exit with status 2.
# KORVO_SIMULATE_NO_NETNS=1 makes every namespace attempt fail as on a machine
# without those rights (to try the skip and CI paths).
set -euo pipefail

readonly TOOL_IP=10.231.0.1
readonly DEVICE_IP=10.231.0.2
readonly PREFIX=24
readonly TOOL2_IP=10.231.1.1
readonly DEVICE2_IP=10.231.1.2

die() {
    echo "netns.sh: $*" >&2
    exit 2
}

tool_ns() { echo "korvo-tool-$1"; }
dev_ns() { echo "korvo-dev-$1"; }
dev2_ns() { echo "korvo-dev2-$1"; }

readonly SKIP=77

in_ci() {
    [ -n "${CI:-}" ] && [ "$CI" != false ] && [ "$CI" != 0 ]
}

skip() {
    if in_ci; then
        echo "netns.sh: could not run in CI: $*" >&2
        exit 1
    fi
    echo "netns.sh: skipped: $*" >&2
    exit "$SKIP"
}

require_privileges() {
    if [ "${KORVO_SIMULATE_NO_NETNS:-}" = 1 ]; then
        skip "network namespaces are switched off (KORVO_SIMULATE_NO_NETNS=1)"
    fi
    command -v ip >/dev/null 2>&1 || skip "the 'ip' command (iproute2) is not installed"
    local probe="korvo-probe-$$"
    if ! ip netns add "$probe" 2>/dev/null; then
        skip "no right to create network namespaces here (uid $(id -u)); run the end-to-end tests as root"
    fi
    ip netns del "$probe" 2>/dev/null || true
}

ns_down() {
    local id=$1
    # Deleting a namespace also deletes the veth end inside it and with it
    # the peer.
    ip netns del "$(tool_ns "$id")" 2>/dev/null || true
    ip netns del "$(dev_ns "$id")" 2>/dev/null || true
    ip netns del "$(dev2_ns "$id")" 2>/dev/null || true
}

# A veth pair from the tool namespace to a device namespace, both ends up
# with their addresses: link_pair TOOL_NS TOOL_END TOOL_IP DEVICE_NS DEVICE_END
# DEVICE_IP. The pair is created inside the tool namespace and its peer moved
# straight into the device namespace: the host namespace never sees it.
link_pair() {
    local tns=$1 tend=$2 tip=$3 dns=$4 dend=$5 dip=$6
    ip -n "$tns" link add "$tend" type veth peer name "$dend" netns "$dns"
    ip -n "$tns" addr add "${tip}/${PREFIX}" dev "$tend"
    ip -n "$dns" addr add "${dip}/${PREFIX}" dev "$dend"
    ip -n "$dns" link set lo up
    ip -n "$tns" link set "$tend" up
    ip -n "$dns" link set "$dend" up
}

# The second card of the tool namespace and its device namespace (after ns_up).
second_card_up() {
    local id=$1
    local tns d2ns
    tns=$(tool_ns "$id")
    d2ns=$(dev2_ns "$id")
    ip netns add "$d2ns" || die "cannot create network namespace ${d2ns}"
    link_pair "$tns" ktool2 "$TOOL2_IP" "$d2ns" kdev2 "$DEVICE2_IP"
    ip -n "$d2ns" route add default dev kdev2
}

ns_up() {
    local id=$1 route=$2
    local tns dns
    tns=$(tool_ns "$id")
    dns=$(dev_ns "$id")
    require_privileges
    # Looked up by file: "ip netns list" also asks each namespace's id and
    # complains about those that other runs are creating or removing.
    if [ -e "/run/netns/${tns}" ] || [ -e "/run/netns/${dns}" ]; then
        die "namespace ${tns} or ${dns} exists already"
    fi
    ip netns add "$tns" || die "cannot create network namespace ${tns}"
    if ! ip netns add "$dns"; then
        ip netns del "$tns" 2>/dev/null || true
        die "cannot create network namespace ${dns}"
    fi
    ip -n "$tns" link set lo up
    link_pair "$tns" ktool "$TOOL_IP" "$dns" kdev "$DEVICE_IP"
    if [ "$route" = yes ]; then
        ip -n "$tns" route add default dev ktool
        ip -n "$dns" route add default dev kdev
    fi
}

ns_exec() {
    local id=$1 side=$2
    shift 2
    local ns
    case "$side" in
        tool) ns=$(tool_ns "$id") ;;
        dev | device) ns=$(dev_ns "$id") ;;
        *) die "exec: side must be 'tool' or 'dev', not '$side'" ;;
    esac
    KORVO_TOOL_NS=$(tool_ns "$id") KORVO_DEVICE_NS=$(dev_ns "$id") \
        KORVO_TOOL_IP=$TOOL_IP KORVO_DEVICE_IP=$DEVICE_IP \
        exec ip netns exec "$ns" "$@"
}

# True when a UDP socket bound to the port exists in the namespace.
udp_port_bound() {
    local ns=$1 port=$2 hex
    hex=$(printf '%04X' "$port")
    ip netns exec "$ns" cat /proc/net/udp | awk -v p=":$hex" 'NR > 1 && substr($2, length($2) - 4) == p { found = 1 } END { exit !found }'
}

cmd_run() {
    local wait_port="" route=yes second=no
    while [ $# -gt 0 ]; do
        case "$1" in
            --wait-udp) [ $# -ge 2 ] || die "--wait-udp needs a port"; wait_port=$2; shift 2 ;;
            --no-route) route=no; shift ;;
            --second-card) second=yes; shift ;;
            --) shift; break ;;
            *) die "run: unknown option '$1' (see the top of $0)" ;;
        esac
    done
    local device=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        device+=("$1")
        shift
    done
    [ $# -gt 0 ] || die "run: expected '-- [device command] -- tool command'"
    shift
    [ $# -gt 0 ] || die "run: the tool command is missing"
    local tool=("$@")

    local id=$$
    local tns dns
    tns=$(tool_ns "$id")
    dns=$(dev_ns "$id")
    local device_pid=""

    cleanup() {
        local status=$?
        trap - EXIT INT TERM HUP
        if [ -n "$device_pid" ] && kill -0 "$device_pid" 2>/dev/null; then
            kill -TERM "$device_pid" 2>/dev/null || true
            for _ in $(seq 1 50); do
                kill -0 "$device_pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -KILL "$device_pid" 2>/dev/null || true
            wait "$device_pid" 2>/dev/null || true
        fi
        ns_down "$id"
        exit "$status"
    }
    trap cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP

    ns_down "$id"  # leftovers of a killed run that had the same process id
    ns_up "$id" "$route"

    export KORVO_TOOL_NS=$tns KORVO_DEVICE_NS=$dns KORVO_TOOL_IP=$TOOL_IP KORVO_DEVICE_IP=$DEVICE_IP
    if [ "$second" = yes ]; then
        second_card_up "$id"
        export KORVO_DEVICE2_NS=$(dev2_ns "$id") KORVO_TOOL2_IP=$TOOL2_IP KORVO_DEVICE2_IP=$DEVICE2_IP
    fi
    if [ ${#device[@]} -gt 0 ]; then
        ip netns exec "$dns" "${device[@]}" &
        device_pid=$!
    fi
    if [ -n "$wait_port" ]; then
        local waited=0
        until udp_port_bound "$dns" "$wait_port"; do
            if [ -n "$device_pid" ] && ! kill -0 "$device_pid" 2>/dev/null; then
                echo "netns.sh: the device command ended before it bound UDP port ${wait_port}" >&2
                exit 2
            fi
            waited=$((waited + 1))
            [ "$waited" -le 100 ] || { echo "netns.sh: nothing bound UDP port ${wait_port} within 10 s" >&2; exit 2; }
            sleep 0.1
        done
    fi

    local status=0
    ip netns exec "$tns" "${tool[@]}" || status=$?
    exit "$status"
}

[ $# -gt 0 ] || die "usage: netns.sh run|up|down|exec|check ... (see the top of $0)"
sub=$1
shift
case "$sub" in
    run) cmd_run "$@" ;;
    up)
        [ $# -ge 1 ] || die "up: the id is missing"
        id=$1; shift
        route=yes
        [ "${1:-}" = "--no-route" ] && route=no
        ns_up "$id" "$route"
        echo "$(tool_ns "$id") $(dev_ns "$id")"
        ;;
    down)
        [ $# -ge 1 ] || die "down: the id is missing"
        ns_down "$1"
        ;;
    exec)
        [ $# -ge 3 ] || die "exec: usage: netns.sh exec ID tool|dev -- command..."
        id=$1 side=$2
        shift 2
        [ "$1" = "--" ] && shift
        ns_exec "$id" "$side" "$@"
        ;;
    check)
        require_privileges
        probe=check-$$
        ns_up "$probe" yes
        ns_down "$probe"
        echo "netns.sh: network namespaces can be created here"
        ;;
    *) die "unknown subcommand '$sub' (run, up, down, exec, check)" ;;
esac
