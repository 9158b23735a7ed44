#!/usr/bin/env bash
# korvoctl on a hostile LAN, end to end: devsim's fleet answers, and beside it
# a hostile host (devsim --hostile) forges and bends replies, answers for
# devices that were asked nothing, sends pages of the wrong number or under a
# camera's address, and floods junk datagrams. The real fleet must come
# through intact, the forged devices refused or marked, every file well
# formed, nothing raw on the terminal, the log folder within its limit.
# Runs as the tool command of scripts/netns.sh.
#   e2e_hostile.sh KORVOCTL DEVSIM     (KORVOCTL: korvoctl, or korvoctl.exe under Wine)
set -uo pipefail
built_ctl=$1
devsim=$2
# shellcheck source=tests/korvoctl/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# korvoctl in a folder of its own, with a settings file beside it that keeps
# the log folder at 1 MB.
mkdir -p "$work/bin"
cp "$built_ctl" "$work/bin/"
ctl="$work/bin/$(basename "$built_ctl")"
printf '[Log]\r\nMaxTotalMB=1\r\n' >"$work/bin/$(basename "$built_ctl" .exe).ini"
# The Windows build (scripts/windows/e2e.sh passes korvoctl.exe) runs under
# Wine, as a portable copy that keeps its settings beside itself.
if [ "${built_ctl%.exe}" != "$built_ctl" ]; then
    : >"$work/bin/portable"
    printf '#!/usr/bin/env bash\nexec wine "%s" "$@"\n' "$ctl" >"$work/bin/korvoctl-wine"
    chmod +x "$work/bin/korvoctl-wine"
    ctl="$work/bin/korvoctl-wine"
fi

fleet=(--count-cameras 6 --count-controllers 2)
controller=02-4B-56-01-00-01
first_camera=02-4B-56-00-00-01

# Control bytes a terminal would act on: ESC, BEL, BS, CR (C1 bytes are
# caught by the escaping as well, but they are also valid in UTF-8 text).
has_control() { LC_ALL=C grep -q $'[\x1b\x07\x08\r]' "$@"; }
# Every line of a CSV file has the header's field count (no field of ours
# holds a quoted comma here) and no cell a spreadsheet would take for a formula.
well_formed_csv() {
    local file=$1
    LC_ALL=C awk -F, 'NR == 1 { n = NF } NF != n { exit 1 } /(^|,)[=+@-]/ { exit 1 }' "$file"
}

# ---- the fleet alone: what korvoctl sees on a quiet LAN ----
start_devsim "$KORVO_DEVICE_NS" "${fleet[@]}"
"$ctl" discover --format csv --timeout 800 >"$work/quiet.csv" 2>/dev/null
"$ctl" table read "$controller" --timeout 800 --out "$work/quiet-table.csv" >/dev/null 2>&1
stop_devsim
if [ "$(grep -c . "$work/quiet.csv")" -ge 10 ] && [ -s "$work/quiet-table.csv" ]; then
    pass "quiet LAN: $(($(grep -c . "$work/quiet.csv") - 2)) devices and a camera table"
else
    fail "quiet LAN: no baseline"; cat "$work/quiet.csv"
fi

# ---- the same fleet with the hostile host beside it ----
start_devsim "$KORVO_DEVICE_NS" "${fleet[@]}" --hostile --flood 600

"$ctl" --log="$work/logs" discover --format csv --timeout 4000 >"$work/hostile.csv" 2>"$work/hostile.err"; rc=$?
missing=$(grep -v -x -F -f "$work/hostile.csv" "$work/quiet.csv" | tr -d '\r')
extra=$(grep -v -x -F -f "$work/quiet.csv" "$work/hostile.csv" | tr -d '\r')
if [ $rc = 0 ] && [ -z "$missing" ] && [ "$extra" = "'=1+2,02-EE-EE-00-00-01,10.231.9.1,255.255.255.0,10.231.9.254,2.10" ]; then
    pass "discover: every real device with its true values; the one sound newcomer listed, its formula name guarded"
else
    fail "discover: rc $rc, missing [$missing], extra [$extra]"
fi
if well_formed_csv "$work/hostile.csv" && ! has_control "$work/hostile.err"; then
    pass "discover csv: every line keeps its fields, no formula cell, nothing raw on the terminal"
else
    fail "discover csv is not well formed"; cat -v "$work/hostile.csv" "$work/hostile.err"
fi

"$ctl" discover --format json --timeout 1500 >"$work/hostile.json" 2>/dev/null
twice=$(grep -o "\"mac\": \"[^\"]*\"[^}]*\"state\": \"answered-twice\"" "$work/hostile.json" | grep -o '02-[0-9A-F-]*' | tr '\n' ' ')
if [ "$twice" = "$first_camera " ] && ! grep -q 'forged\|=cmd\|02-EE-EE-00-00-0[234]' "$work/hostile.json"; then
    pass "discover json: the camera a second host answered for is marked answered-twice; the malformed replies are refused"
else
    fail "discover json: marked [$twice]"; cat "$work/hostile.json"
fi

"$ctl" discover --timeout 1500 >"$work/hostile.table" 2>&1
if ! has_control "$work/hostile.table" && grep -q "$first_camera" "$work/hostile.table"; then
    pass "discover table: no control byte of a device reaches the terminal"
else
    fail "discover table"; cat -v "$work/hostile.table"
fi

"$ctl" table read "$controller" --timeout 1500 --out "$work/hostile-table.csv" >"$work/table.out" 2>&1; rc=$?
if [ $rc = 0 ] && cmp -s "$work/quiet-table.csv" "$work/hostile-table.csv"; then
    pass "table read: pages of the wrong number and under a camera's address are refused; the table is the controller's"
else
    fail "table read: rc $rc"; cat "$work/table.out"; diff "$work/quiet-table.csv" "$work/hostile-table.csv" | head
fi

# One camera renamed: the forged acknowledgement for another camera and the
# late second refusal for this one change nothing.
h=$(head -n 1 "$work/quiet.csv" | tr -d '\r')
row=$(grep '^CAM003,' "$work/quiet.csv" | tr -d '\r')
printf '%s\r\n%s\r\n' "$h" "NEW3${row#CAM003}" >"$work/plan.csv"
"$ctl" apply "$work/plan.csv" --timeout 800 --answer-timeout 1500 --report "$work/report.csv" \
    >"$work/apply.out" 2>"$work/apply.err"; rc=$?
if [ $rc = 0 ] && grep -q '02-4B-56-00-00-03 CAM003: acknowledged "Network settings changed"' "$work/apply.err" &&
    ! grep -q 'not really\|refused' "$work/apply.err" "$work/apply.out" && ! has_control "$work/apply.err" "$work/apply.out" &&
    well_formed_csv "$work/report.csv"; then
    pass "apply: the asked camera's own answer counts, forged ones do not; the report is well formed"
else
    fail "apply: rc $rc"; cat -v "$work/apply.err" "$work/apply.out" "$work/report.csv"
fi

# The flood went into the connection log; the folder stays within its limit
# (at most the file of the current second beyond it) and says what it removed.
total=$(du -cb "$work/logs"/*.log 2>/dev/null | tail -n 1 | cut -f 1)
newest=$(ls -S "$work/logs"/*.log | head -n 1)
newest_size=$(stat -c %s "$newest")
if [ "$total" -le $((1024 * 1024 + newest_size)) ] && grep -q -a '\[LOG\]Removed' "$work/logs"/*.log; then
    pass "log folder: $total bytes after the flood, within 1 MB and the file being written"
else
    fail "log folder: $total bytes (newest file $newest_size)"; ls -l "$work/logs"
fi

stop_devsim
[ $failures = 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
