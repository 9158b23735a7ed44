#!/usr/bin/env bash
# Runs inside the tool namespace of scripts/netns.sh (devsim's 112 cameras
# and 5 controllers in the device namespace): korvoctl apply of 112 settings
# and a 112-row table write, each with the site file's journal
# (--site-file) beside the same without, alternating ROUNDS times (the order
# within a round swapped every round; two plans and two tables taken in
# turn, so that every run sends all 112). Prints each side's median with its
# spread (lowest to highest), the median of the per-round ratios with its
# spread, and whether the journal stays within 1 %.
#   scripts/bench-journal.sh KORVOCTL ROUNDS
set -uo pipefail
ctl=$1
rounds=${2:-7}
listen=800
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ms() { date +%s%3N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s to %s", lo, hi }'; }

"$ctl" site new "$work/bench.korvosite" --name "Bench" >/dev/null 2>&1 || { echo "site new failed"; exit 1; }
"$ctl" discover --timeout 2000 --format csv >"$work/now.csv" 2>/dev/null
cams=$(grep -c '^CAM[0-9]*,' "$work/now.csv")
[ "$cams" = 112 ] || { echo "discover found $cams cameras, not 112"; exit 1; }
# Two camera plans: every camera renamed A### or B### (the same addresses).
for p in A B; do
    { sed -n 1p "$work/now.csv"; grep '^CAM[0-9]*,' "$work/now.csv" | sed "s/^CAM\([0-9]*\),/$p\1,/"; } >"$work/plan$p.csv"
done
# Two tables for CTL01: every row naming its camera T###A or T###B.
"$ctl" table read CTL01 --timeout "$listen" --out "$work/t.csv" >/dev/null 2>&1 || { echo "table read failed"; exit 1; }
for p in A B; do
    sed "s/,CAM\([0-9][0-9][0-9]\),/,T\1$p,/" "$work/t.csv" >"$work/t$p.csv"
done
rows=$(grep -c ',T[0-9]*A,' "$work/tA.csv")
[ "$rows" -ge 100 ] || { echo "the table file has $rows camera rows"; exit 1; }

# run KIND PLAN JOURNAL: one run's wall time in ms on stdout.
run() {
    local kind=$1 plan=$2 journal=$3 site=()
    [ "$journal" = yes ] && site=(--site-file "$work/bench.korvosite")
    local t0 t1 rc
    t0=$(ms)
    if [ "$kind" = apply ]; then
        "$ctl" apply "$work/plan$plan.csv" --timeout "$listen" "${site[@]}" >"$work/last.txt" 2>&1
    else
        "$ctl" table write CTL01 "$work/t$plan.csv" --pause 0 --timeout "$listen" "${site[@]}" >"$work/last.txt" 2>&1
    fi
    rc=$?
    t1=$(ms)
    if [ $rc != 0 ]; then
        echo "korvoctl $kind ($plan, journal $journal) exit $rc" >&2
        tail -3 "$work/last.txt" >&2
    fi
    echo $((t1 - t0))
}

for kind in apply table; do
    plain=() journaled=() ratios=()
    run "$kind" A no >/dev/null   # the fleet starts from plan A's values
    next=B
    for r in $(seq "$rounds"); do
        if [ $((r % 2)) = 1 ]; then
            a=$(run "$kind" "$next" no); next=$([ "$next" = A ] && echo B || echo A)
            b=$(run "$kind" "$next" yes); next=$([ "$next" = A ] && echo B || echo A)
        else
            b=$(run "$kind" "$next" yes); next=$([ "$next" = A ] && echo B || echo A)
            a=$(run "$kind" "$next" no); next=$([ "$next" = A ] && echo B || echo A)
        fi
        plain+=("$a") journaled+=("$b")
        ratios+=("$(awk -v a="$b" -v b="$a" 'BEGIN { printf "%.4f", a / b }')")
    done
    what=$([ "$kind" = apply ] && echo "apply of 112 settings" || echo "table write of 112 rows")
    ratio=$(printf '%s\n' "${ratios[@]}" | median)
    printf '%s, without the journal: median %s ms (%s)\n' "$what" "$(printf '%s\n' "${plain[@]}" | median)" \
        "$(printf '%s\n' "${plain[@]}" | spread)"
    printf '%s, with the journal:    median %s ms (%s)\n' "$what" "$(printf '%s\n' "${journaled[@]}" | median)" \
        "$(printf '%s\n' "${journaled[@]}" | spread)"
    printf '%s: ratio with / without median %s, spread %s over %s rounds; within 1 %%: %s\n' "$what" "$ratio" \
        "$(printf '%s\n' "${ratios[@]}" | spread)" "$rounds" \
        "$(awk -v r="$ratio" 'BEGIN { print (r <= 1.01) ? "yes" : "no" }')"
done
"$ctl" site show "$work/bench.korvosite" | grep '^Changes:'
