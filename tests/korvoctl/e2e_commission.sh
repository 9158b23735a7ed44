#!/usr/bin/env bash
# korvoctl commission against devsim: a plan commissioned from a
# factory-fresh fleet verifies and is journaled in the site file; a second
# run finds everything done and sends nothing; a refusing controller leaves
# the other controllers' tables written and the outcome names it; --serial
# writes the same; --dry-run and a bad plan send nothing.
# Runs as the tool command of scripts/netns.sh (inside the tool namespace).
#   e2e_commission.sh KORVOCTL DEVSIM
set -uo pipefail
ctl=$1
devsim=$2
# shellcheck source=tests/korvoctl/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# Four cameras and three controllers as they leave the factory: one name,
# one address for all. $1: extra keys of the second controller.
fresh_fleet() {
    for n in 1 2 3 4; do
        echo "camera mac=02-00-00-00-40-0$n name=IPCAM ip=192.168.0.100 mask=255.255.255.0 gateway=192.168.0.1 version=2.10"
    done
    echo "controller mac=02-00-00-00-41-01 name=CTL ip=192.168.0.200 mask=255.255.255.0 gateway=192.168.0.1 version=2.10 model=CONTROLLER"
    echo "controller mac=02-00-00-00-41-02 name=CTL ip=192.168.0.200 mask=255.255.255.0 gateway=192.168.0.1 version=2.10 model=ST-HUB80 $1"
    echo "controller mac=02-00-00-00-41-03 name=CTL ip=192.168.0.200 mask=255.255.255.0 gateway=192.168.0.1 version=2.10 model=CONTROLLER"
}
fresh_fleet "" >"$work/fresh.fleet"
fresh_fleet "refuse=yes" >"$work/refusing.fleet"

# The plan as a spreadsheet saves it: semicolons, a label column of its own,
# CR LF; controllers by MAC address (they all answer as CTL), positions in
# both forms.
printf '%s\r\n' \
    'Label;Camera Name;MAC Address;IP Address;Subnet Mask;Gateway address;Controller;Position' \
    'Gate;GATE1;02-00-00-00-40-01;10.231.0.11;255.255.255.0;10.231.0.254;02-00-00-00-41-01;Group1-1' \
    'Yard;YARD1;02-00-00-00-40-02;10.231.0.12;255.255.255.0;10.231.0.254;02-00-00-00-41-02;Group1-1' \
    'Dock;DOCK1;02-00-00-00-40-03;10.231.0.13;255.255.255.0;10.231.0.254;02-00-00-00-41-03;1' \
    'Dock;DOCK2;02-00-00-00-40-04;10.231.0.14;255.255.255.0;10.231.0.254;02-00-00-00-41-03;2' \
    ';K1;02-00-00-00-41-01;10.231.0.101;255.255.255.0;10.231.0.254;;' \
    ';K2;02-00-00-00-41-02;10.231.0.102;255.255.255.0;10.231.0.254;;' \
    ';K3;02-00-00-00-41-03;10.231.0.103;255.255.255.0;10.231.0.254;;' >"$work/plan.csv"

run() { "$ctl" "$@" --timeout 800 --pause 300; }

# ---- a bad plan: every problem at once, nothing sent ----
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/fresh.fleet"
printf '%s\r\n' 'Camera Name,MAC Address,IP Address,Controller,Position' \
    'A,02-00-00-00-40-01,10.231.0.300,02-00-00-00-41-01,Group1-1' \
    'B,02-00-00-00-40-02,10.231.0.12,02-00-00-00-41-01,Group99-1' >"$work/bad.csv"
run commission "$work/bad.csv" >"$work/bad.txt" 2>&1; rc=$?
if [ $rc = 2 ] && [ "$(received 'ENQ:')" = 0 ] && grep -q 'line 2, IP Address' "$work/bad.txt" &&
    grep -q 'line 3, Position' "$work/bad.txt" && grep -q 'nothing was sent' "$work/bad.txt"; then
    pass "commission of a bad plan: every problem with its line and column, exit 2, nothing sent"
else
    fail "commission of a bad plan: rc $rc"; cat "$work/bad.txt"
fi

# ---- --dry-run: the comparison and what would be sent, nothing sent ----
run commission "$work/plan.csv" --dry-run >"$work/dry.txt" 2>&1; rc=$?
if [ $rc = 0 ] && [ "$(received 'IPADR:')" = 0 ] && [ "$(received 'CAM0')" = 0 ] &&
    grep -q '^done 0, to do 7, missing 0, unplanned 0' "$work/dry.txt" &&
    grep -q '^7 settings and 4 table rows of 3 controllers would be sent' "$work/dry.txt"; then
    pass "commission --dry-run: the comparison (7 to do), nothing sent"
else
    fail "commission --dry-run: rc $rc"; cat "$work/dry.txt"
fi

# ---- a factory-fresh fleet commissioned, journaled in the site file ----
"$ctl" site new "$work/site.korvosite" --name "Commission" >/dev/null 2>&1
run --site-file "$work/site.korvosite" commission "$work/plan.csv" --report "$work/first.html" >"$work/first.txt" 2>&1
rc=$?
if [ $rc = 0 ] && grep -q '^7 of 7 planned devices verified' "$work/first.txt" &&
    grep -q '^verified: every planned device reports the plan' "$work/first.txt" &&
    [ "$(received 'IPADR:')" = 7 ] && grep -q '11 of 11 done' "$work/first.txt" &&
    grep -q 'side by side' "$work/first.txt"; then
    pass "commission from a factory-fresh fleet: 7 settings, 3 tables side by side, all 7 devices verified"
else
    fail "commission from a factory-fresh fleet: rc $rc"; cat "$work/first.txt"
fi
"$ctl" site show "$work/site.korvosite" --format json >"$work/site.json" 2>&1
if [ "$(grep -o '"outcome": "verified"' "$work/site.json" | wc -l)" = 11 ] &&
    grep -q '"plans": \[' "$work/site.json" && grep -q '<th>Outcome</th><td>verified' "$work/first.html"; then
    pass "commission --site-file: 11 changes journaled verified, the plan kept; the report says verified"
else
    fail "commission --site-file: journal or plan"; cat "$work/site.json"
fi

# ---- a second run finds everything done and sends nothing ----
settings_before=$(received 'IPADR:')
tables_before=$(received 'CAM0')
run commission "$work/plan.csv" >"$work/second.txt" 2>&1; rc=$?
if [ $rc = 0 ] && [ "$(received 'IPADR:')" = "$settings_before" ] && [ "$(received 'CAM0')" = "$tables_before" ] &&
    grep -q '^done 7, to do 0, missing 0, unplanned 0' "$work/second.txt" && grep -q '^nothing to send' "$work/second.txt"; then
    pass "commission again: everything done, nothing sent"
else
    fail "commission again: rc $rc"; cat "$work/second.txt"
fi
stop_devsim

# ---- a refusing controller: the others written, the outcome names it ----
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/refusing.fleet"
run commission "$work/plan.csv" >"$work/refused.txt" 2>&1; rc=$?
"$ctl" table read 02-00-00-00-41-03 --timeout 800 --out "$work/k3.csv" >/dev/null 2>&1
if [ $rc = 1 ] && grep -q '^not verified: 2 of 7 planned devices; table of CTL 02-00-00-00-41-02 refused' "$work/refused.txt" &&
    grep -q 'K1 02-00-00-00-41-01: table written\|CTL 02-00-00-00-41-01: table written' "$work/refused.txt" &&
    grep -q '^Group1-2,DOCK2,02-00-00-00-40-04,10.231.0.14' "$work/k3.csv"; then
    pass "commission with a refusing controller: the other tables written and verified, the outcome names it"
else
    fail "commission with a refusing controller: rc $rc"; cat "$work/refused.txt"; cat "$work/k3.csv"
fi
stop_devsim

# ---- --serial: the same plan, one table after another ----
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/fresh.fleet"
run commission "$work/plan.csv" --serial >"$work/serial.txt" 2>&1; rc=$?
if [ $rc = 0 ] && grep -q 'one after another' "$work/serial.txt" &&
    grep -q '^7 of 7 planned devices verified' "$work/serial.txt"; then
    pass "commission --serial: the tables one after another, all verified"
else
    fail "commission --serial: rc $rc"; cat "$work/serial.txt"
fi
stop_devsim

echo "$failures failure(s)"
[ "$failures" = 0 ]
