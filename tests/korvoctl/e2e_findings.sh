#!/usr/bin/env bash
# korvoctl check's grouped findings and check --fix-stale end to end
# against devsim (run as the tool command of scripts/netns.sh).
#   e2e_findings.sh KORVOCTL DEVSIM
set -uo pipefail
ctl=$1
devsim=$2
# shellcheck source=tests/korvoctl/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# ---- the generated fleet: 117 devices on no subnet of the PC's card are one warning ----
start_devsim "$KORVO_DEVICE_NS"
"$ctl" check --timeout 1500 >"$work/fleet.txt" 2>"$work/fleet.err"
"$ctl" check --timeout 1500 --format json --grouped >"$work/fleet-groups.json" 2>/dev/null
outside=$(grep -c '^warning  outside-pc-subnets' "$work/fleet.txt")
if [ "$outside" = 1 ] && grep -q '^warning  outside-pc-subnets  (117 devices)' "$work/fleet.txt" &&
    grep -q '117 devices in 192.168.0.0/16 are on no subnet' "$work/fleet.txt" &&
    tr '\n' ' ' <"$work/fleet.txt" | grep -q 'to mend: Give a network card of this PC the address 192.168.255.254 and mask *255.255.0.0' &&
    [ "$(grep -c '"kind": "outside-pc-subnets"' "$work/fleet-groups.json")" = 1 ] &&
    [ "$(tr -d '\r' <"$work/fleet.txt" | awk 'length > 80' | wc -l)" = 0 ]; then
    pass "check: 117 devices on no subnet of the PC's card are one warning with the card's address and mask"
else
    fail "check of the generated fleet: $outside outside-pc-subnets groups"; cat "$work/fleet.txt" "$work/fleet.err" | head -60
fi
stop_devsim

# ---- a camera re-addressed: its old address in three controllers' tables is one finding ----
cat >"$work/site.fleet" <<'FLEET'
camera mac=02-00-00-00-40-01 name=C1 ip=10.231.0.11 mask=255.255.255.0 gateway=10.231.0.254
camera mac=02-00-00-00-40-02 name=C2 ip=10.231.0.12 mask=255.255.255.0 gateway=10.231.0.254
camera mac=02-00-00-00-40-03 name=C3 ip=10.231.0.13 mask=255.255.255.0 gateway=10.231.0.254
controller mac=02-00-00-00-41-01 name=CTLA ip=10.231.0.101 mask=255.255.255.0 gateway=10.231.0.254 model=CONTROLLER
controller mac=02-00-00-00-41-02 name=CTLB ip=10.231.0.102 mask=255.255.255.0 gateway=10.231.0.254 model=CONTROLLER
controller mac=02-00-00-00-41-03 name=CTLC ip=10.231.0.103 mask=255.255.255.0 gateway=10.231.0.254 model=CONTROLLER
FLEET
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/site.fleet"
"$ctl" check --timeout 800 >"$work/sound.txt" 2>&1; rc_sound=$?
# C3 gets another address, as the Camera page's Apply would give it.
"$ctl" discover --timeout 800 --format csv >"$work/now.csv" 2>/dev/null
{ sed -n 1p "$work/now.csv"; grep '^C3,' "$work/now.csv" | sed 's/,10\.231\.0\.13,/,10.231.0.63,/'; } >"$work/readdress.csv"
"$ctl" apply "$work/readdress.csv" --timeout 800 >"$work/apply.txt" 2>&1; rc_apply=$?
"$ctl" check --timeout 800 >"$work/stale.txt" 2>&1; rc_text=$?
"$ctl" check --timeout 800 --format json >"$work/stale.json" 2>/dev/null; rc_json=$?
"$ctl" check --timeout 800 --format json --grouped >"$work/stale-groups.json" 2>/dev/null
if [ "$rc_sound$rc_apply$rc_text$rc_json" = 0011 ] &&
    grep -q '^Site check: 1 error, 0 warnings, 0 notes (3 findings grouped by cause)' "$work/stale.txt" &&
    [ "$(grep -c '^error  table-address-stale  (3 rows)' "$work/stale.txt")" = 1 ] &&
    tr '\n' ' ' <"$work/stale.txt" | tr -s ' ' | grep -q 'Camera C3 (02-00-00-00-40-03) answered at 10.231.0.63, but 3 camera table rows still hold its old address 10.231.0.13: CTLA (02-00-00-00-41-01) Group1-3, CTLB (02-00-00-00-41-02) Group1-3, CTLC (02-00-00-00-41-03) Group1-3.' &&
    grep -q '^  fix: korvoctl check --fix-stale' "$work/stale.txt" &&
    [ "$(grep -c '"kind": "table-address-stale".*"position": "Group1-3".*"group": 1}' "$work/stale.json")" = 3 ] &&
    [ "$(grep -c '"group": ' "$work/stale-groups.json")" = 1 ] &&
    grep -q '"fix": "korvoctl check --fix-stale", "macs": \["02-00-00-00-40-03"\], "rows": \[{"controller": "02-00-00-00-41-01", "position": "Group1-3"}, {"controller": "02-00-00-00-41-02"' "$work/stale-groups.json"; then
    pass "check: the re-addressed camera's three stale rows are one error with its fix; JSON keeps each finding with its group"
else
    fail "check grouped: rc $rc_sound$rc_apply$rc_text$rc_json"; cat "$work/apply.txt" "$work/stale.txt" "$work/stale.json" "$work/stale-groups.json"
fi

# --dry-run says what would be written and sends nothing.
before=$(received 'CAM003')
"$ctl" check --timeout 800 --fix-stale --dry-run >"$work/dry.txt" 2>&1; rc=$?
if [ $rc = 1 ] && [ "$(received 'CAM003')" = "$before" ] &&
    grep -q '^would write CTLB Group1-3: 02-00-00-00-40-03 10.231.0.13 -> 10.231.0.63' "$work/dry.txt"; then
    pass "check --fix-stale --dry-run: the rows it would write, nothing sent"
else
    fail "check --fix-stale --dry-run: rc $rc"; cat "$work/dry.txt"
fi

# The fix: one table write per controller, verified, journaled in the site file.
"$ctl" site new "$work/site.korvosite" --name "Findings" >/dev/null 2>&1
"$ctl" --site-file "$work/site.korvosite" check --timeout 800 --fix-stale --pause 0 >"$work/fix.txt" 2>&1; rc_fix=$?
"$ctl" check --timeout 800 --format json >"$work/after.json" 2>/dev/null; rc_after=$?
"$ctl" site show "$work/site.korvosite" --format csv >"$work/journal.csv" 2>&1
frames=$(received 'CAM003:02-00-00-00-40-03:10.231.0.63:C3')
if [ "$rc_fix$rc_after" = 00 ] && grep -q '^fix-stale: 3 stale rows of 3 controllers' "$work/fix.txt" &&
    grep -q '^verified: the fresh reading shows every rewritten row' "$work/fix.txt" &&
    grep -q '^after the rewrite:' "$work/fix.txt" && sed -n '/^after the rewrite:/,$p' "$work/fix.txt" | grep -q '^Site check: 0 errors, 0 warnings, 0 notes' &&
    [ "$(cat "$work/after.json")" = "[]" ] && [ "$frames" = 3 ] &&
    [ "$(grep -c 'table-row.*10\.231\.0\.13.*10\.231\.0\.63.*verified' "$work/journal.csv")" = 3 ]; then
    pass "check --fix-stale: three rows rewritten (one frame per controller), verified and journaled; a re-check finds none"
else
    fail "check --fix-stale: rc $rc_fix$rc_after, $frames frames"; cat "$work/fix.txt" "$work/after.json" "$work/journal.csv"
fi
"$ctl" check --timeout 800 --fix-stale --pause 0 >"$work/nothing.txt" 2>&1; rc=$?
if [ $rc = 0 ] && grep -q '^fix-stale: no camera table row holds a stale address; nothing was sent' "$work/nothing.txt"; then
    pass "check --fix-stale on a site without stale rows sends nothing, exit 0"
else
    fail "check --fix-stale with nothing stale: rc $rc"; cat "$work/nothing.txt"
fi
stop_devsim

# A write-protected controller among them refuses the whole before sending.
sed 's/^\(controller mac=02-00-00-00-41-02 .*\)$/\1 write=off/' "$work/site.fleet" >"$work/protected.fleet"
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/protected.fleet"
"$ctl" apply "$work/readdress.csv" --timeout 800 >/dev/null 2>&1
"$ctl" check --timeout 800 --fix-stale --pause 0 >"$work/protected.txt" 2>&1; rc=$?
if [ $rc = 2 ] && [ "$(received 'CAM003:')" = 0 ] &&
    grep -q 'controller 02-00-00-00-41-02 is write protected: its stale rows cannot be rewritten; nothing was sent' "$work/protected.txt"; then
    pass "check --fix-stale: a write-protected controller refuses the rewrite before anything is sent (exit 2)"
else
    fail "check --fix-stale write protected: rc $rc"; cat "$work/protected.txt"; grep -i writ "$work/devsim.err" | head -3
fi
stop_devsim

[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
