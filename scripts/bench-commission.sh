#!/usr/bin/env bash
# Runs inside the tool namespace of scripts/netns.sh: devsim's full site (112
# cameras, 5 controllers, every one writable) in the device namespace, started
# afresh before every measured run. Every device renamed and readdressed and
# every controller's table rewritten (each camera's row in its controller's
# table), two ways, alternating ROUNDS times:
#   commissioning: korvoctl commission PLAN.csv
#   today's way:   korvoctl apply LIST.csv (the settings exchange), then
#                  korvoctl table write for each of the five controllers,
#                  one after another
# Both keep the settings file's pacing (answer waits, the grace, the pause
# after each acknowledged table frame). Prints each side's median, the
# median of the per-round ratios commissioning / today's way and
# commissioning / (settings exchange + one table write), each with its
# spread (lowest to highest).
#   scripts/bench-commission.sh KORVOCTL DEVSIM ROUNDS
set -uo pipefail
ctl=$1
devsim=$2
rounds=${3:-5}
listen=1000
: "${KORVO_DEVICE_NS:?run me through scripts/netns.sh}"
work=$(mktemp -d)
dev_pid=
stop_devsim() {
    if [ -n "$dev_pid" ]; then
        kill "$dev_pid" 2>/dev/null
        wait "$dev_pid" 2>/dev/null
        dev_pid=
    fi
}
trap 'stop_devsim; rm -rf "$work"' EXIT
start_devsim() {
    stop_devsim
    : >"$work/devsim.out"
    ip netns exec "$KORVO_DEVICE_NS" "$devsim" --fleet "$work/site.fleet" >"$work/devsim.out" 2>/dev/null &
    dev_pid=$!
    for _ in $(seq 100); do
        grep -q listening "$work/devsim.out" && return 0
        sleep 0.1
    done
    echo "bench-commission.sh: devsim did not come up" >&2
    exit 1
}
ms() { date +%s%3N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
hexfn='function hex(s,  v, i) { v = 0; for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789ABCDEF", toupper(substr(s, i, 1))) - 1; return v } '
hex4() { printf '%02X-%02X' $(($1 / 256)) $(($1 % 256)); }

# The generated fleet's devices, the fourth controller writable too.
{
    for _ in $(seq 112); do echo camera; done
    for n in 1 2 3 4 5; do echo "controller write=on"; done
} >"$work/site.fleet"

# The plan: camera n named S<n> at 192.168.50.<n+10>, at camera number
# ((n-1) div 5)+1 of controller ((n-1) mod 5)+1 (23 or 22 rows each, within
# either layout); controller k named K0<k> at 192.168.60.<k+10>. Masks and
# gateways stay as they are.
{
    printf 'Camera Name,MAC Address,IP Address,Controller,Position\r\n'
    for n in $(seq 112); do
        k=$(((n - 1) % 5 + 1))
        printf 'S%03d,02-4B-56-00-%s,192.168.50.%d,02-4B-56-01-%s,%d\r\n' "$n" "$(hex4 "$n")" $((n + 10)) "$(hex4 $k)" \
            $(((n - 1) / 5 + 1))
    done
    for k in 1 2 3 4 5; do
        printf 'K%02d,02-4B-56-01-%s,192.168.60.%d,,\r\n' "$k" "$(hex4 $k)" $((k + 10))
    done
} >"$work/plan.csv"

# Today's way: the device list files with the planned names and addresses,
# and each controller's table file with its cameras' rows as planned (made
# from the site as read, so only the planned rows differ).
start_devsim
"$ctl" discover --timeout "$listen" --format csv --out "$work/site.csv" >/dev/null 2>&1 ||
    { echo "bench-commission.sh: discover failed" >&2; exit 1; }
awk -F, "$hexfn"'BEGIN { OFS = "," }
    { sub(/\r$/, "") }
    $2 ~ /^02-4B-56-00-/ { split($2, m, "-"); n = hex(m[5]) * 256 + hex(m[6]);
                           $1 = sprintf("S%03d", n); $3 = "192.168.50." (n + 10) }
    $2 ~ /^02-4B-56-01-/ { split($2, m, "-"); k = hex(m[5]) * 256 + hex(m[6]);
                           $1 = sprintf("K%02d", k); $3 = "192.168.60." (k + 10) }
    { printf "%s\r\n", $0 }' "$work/site.csv" >"$work/list.csv"
for k in 1 2 3 4 5; do
    mac=02-4B-56-01-$(hex4 $k)
    "$ctl" table read "$mac" --timeout "$listen" --out "$work/table$k.now.csv" >/dev/null 2>&1 ||
        { echo "bench-commission.sh: table read $mac failed" >&2; exit 1; }
    awk -F, -v k=$k 'BEGIN { OFS = "," }
        { sub(/\r$/, "") }
        NR > 1 { n = (NR - 2) * 5 + k;
                 if (n <= 112) { $2 = sprintf("S%03d", n); $3 = sprintf("02-4B-56-00-%02X-%02X", int(n / 256), n % 256);
                                 $4 = "192.168.50." (n + 10) } }
        { printf "%s\r\n", $0 }' "$work/table$k.now.csv" >"$work/table$k.csv"
done

commission() {
    start_devsim
    local t0 t1
    t0=$(ms)
    "$ctl" commission "$work/plan.csv" --timeout "$listen" >"$work/commission.out" 2>&1
    local rc=$?
    t1=$(ms)
    grep -q '^117 of 117 planned devices verified' "$work/commission.out" && [ $rc = 0 ] ||
        { echo "bench-commission.sh: commission did not verify (exit $rc)" >&2; tail -5 "$work/commission.out" >&2; exit 1; }
    commission_ms=$((t1 - t0))
}
today() {
    start_devsim
    local t0 t1 t2 t3 k
    t0=$(ms)
    "$ctl" apply "$work/list.csv" --timeout "$listen" >"$work/apply.out" 2>&1 ||
        { echo "bench-commission.sh: apply failed" >&2; tail -5 "$work/apply.out" >&2; exit 1; }
    t1=$(ms)
    for k in 1 2 3 4 5; do
        "$ctl" table write "02-4B-56-01-$(hex4 $k)" "$work/table$k.csv" --timeout "$listen" >"$work/write$k.out" 2>&1 ||
            { echo "bench-commission.sh: table write $k failed" >&2; tail -5 "$work/write$k.out" >&2; exit 1; }
        [ $k = 1 ] && t2=$(ms)
    done
    t3=$(ms)
    today_ms=$((t3 - t0))
    one_ms=$((t2 - t0))
}

commissions=() todays=() ones=() ratios=() oneratios=()
for round in $(seq "$rounds"); do
    if [ $((round % 2)) = 1 ]; then
        commission
        today
    else
        today
        commission
    fi
    commissions+=("$commission_ms") todays+=("$today_ms") ones+=("$one_ms")
    ratios+=("$(awk -v a="$commission_ms" -v b="$today_ms" 'BEGIN { printf "%.3f", a / b }')")
    oneratios+=("$(awk -v a="$commission_ms" -v b="$one_ms" 'BEGIN { printf "%.3f", a / b }')")
done
stop_devsim
spread() { printf '%s to %s' "$(printf '%s\n' "$@" | sort -n | head -1)" "$(printf '%s\n' "$@" | sort -n | tail -1)"; }
printf 'commission:                                   median %s ms (%s)\n' \
    "$(printf '%s\n' "${commissions[@]}" | median)" "$(spread "${commissions[@]}")"
printf "today's way (apply, then 5 table writes):    median %s ms (%s)\n" \
    "$(printf '%s\n' "${todays[@]}" | median)" "$(spread "${todays[@]}")"
printf 'settings exchange + one table write:          median %s ms (%s)\n' \
    "$(printf '%s\n' "${ones[@]}" | median)" "$(spread "${ones[@]}")"
printf "ratio commission / today's way:               median %s, spread %s over %s rounds (at most 0.35)\n" \
    "$(printf '%s\n' "${ratios[@]}" | median)" "$(spread "${ratios[@]}")" "$rounds"
printf 'ratio commission / (settings + one write):    median %s, spread %s over %s rounds (at most 1.3)\n' \
    "$(printf '%s\n' "${oneratios[@]}" | median)" "$(spread "${oneratios[@]}")" "$rounds"
