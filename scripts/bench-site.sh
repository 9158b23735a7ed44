#!/usr/bin/env bash
# Runs inside the tool namespace of scripts/netns.sh (devsim's full site in
# the device namespace): korvoctl check beside what it replaces, one
# discovery plus the five controllers' tables read one after the other,
# alternating, ROUNDS times each. Prints each side's median and the median
# of the per-round ratios check / (discover + 5 table reads) with its spread
# (lowest to highest), and check against one discovery plus one table read.
#   scripts/bench-site.sh KORVOCTL ROUNDS
set -uo pipefail
ctl=$1
rounds=${2:-5}
listen=1000
ms() { date +%s%3N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
checks=() singles=() fives=() ratios=()
for _ in $(seq "$rounds"); do
    t0=$(ms)
    "$ctl" check --timeout "$listen" >/dev/null 2>&1
    t1=$(ms)
    "$ctl" discover --timeout "$listen" >/dev/null 2>&1
    t2=$(ms)
    "$ctl" table read CTL01 --timeout "$listen" >/dev/null 2>&1
    t3=$(ms)
    for n in 02 03 04 05; do
        "$ctl" table read "CTL$n" --timeout "$listen" >/dev/null 2>&1
    done
    t4=$(ms)
    check=$((t1 - t0))
    # A table read starts with its own discovery: the one-after-another way
    # of reading five tables is one discovery and five reads.
    single=$((t3 - t2))
    five=$(((t2 - t1) + (t4 - t2)))
    checks+=("$check") singles+=("$single") fives+=("$five")
    ratios+=("$(awk -v a="$check" -v b="$five" 'BEGIN { printf "%.3f", a / b }')")
done
printf 'check:                               median %s ms\n' "$(printf '%s\n' "${checks[@]}" | median)"
printf 'discover, then 5 table reads:        median %s ms\n' "$(printf '%s\n' "${fives[@]}" | median)"
printf 'one table read (with its discovery): median %s ms\n' "$(printf '%s\n' "${singles[@]}" | median)"
low=$(printf '%s\n' "${ratios[@]}" | sort -n | head -1)
high=$(printf '%s\n' "${ratios[@]}" | sort -n | tail -1)
printf 'ratio check / (discover + 5 reads): median %s, spread %s to %s over %s rounds\n' \
    "$(printf '%s\n' "${ratios[@]}" | median)" "$low" "$high" "$rounds"
