#!/usr/bin/env bash
# korvoctl's site features against devsim cover the whole site and verify
# only on whole evidence: six controllers are all read and rewritten; a
# write-protected controller refuses the replacement before anything is
# sent, and the report still says what was not done; a controller that
# sends a second, different page makes a table write not verified.
# Runs as the tool command of scripts/netns.sh (inside the tool namespace).
#   e2e_whole_site.sh KORVOCTL DEVSIM
set -uo pipefail
ctl=$1
devsim=$2
# shellcheck source=tests/korvoctl/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# Four cameras (the second has failed: it answers nothing, every table still
# names it) and six controllers; $1: the write permission of the fourth.
six_controllers() {
    cat <<FLEET
camera mac=02-00-00-00-30-01 name=C1 ip=10.231.0.11 mask=255.255.255.0 gateway=10.231.0.254
camera mac=02-00-00-00-30-02 name=C2 ip=10.231.0.12 mask=255.255.255.0 gateway=10.231.0.254 drop=100
camera mac=02-00-00-00-30-03 name=C3 ip=10.231.0.13 mask=255.255.255.0 gateway=10.231.0.254
camera mac=02-00-00-00-30-04 name=NEW ip=10.231.0.14 mask=255.255.255.0 gateway=10.231.0.254
FLEET
    for n in 1 2 3 4 5 6; do
        write=on
        [ $n = 4 ] && write=$1
        echo "controller mac=02-00-00-00-31-0$n name=K$n ip=10.231.0.10$n mask=255.255.255.0 gateway=10.231.0.254 model=CONTROLLER write=$write"
    done
}

# ---- six controllers: check reads all six, replace rewrites all six ----
six_controllers on >"$work/six.fleet"
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/six.fleet"
"$ctl" check --timeout 800 --format json >"$work/check.json" 2>"$work/check.err"; rc=$?
read_tables=0
for n in 1 2 3 4 5 6; do
    grep -q "\"controller\": \"02-00-00-00-31-0$n\"" "$work/check.json" && read_tables=$((read_tables + 1))
done
if [ $rc = 1 ] && [ $read_tables = 6 ] && ! grep -q "did not arrive" "$work/check.err"; then
    pass "check on six controllers: every controller's table is read and its row of the failed camera found"
else
    fail "check on six controllers: rc $rc, $read_tables tables with findings"; cat "$work/check.err"
fi
"$ctl" replace 02-00-00-00-30-02 02-00-00-00-30-04 --timeout 800 --report "$work/six.html" >"$work/six.txt" 2>&1; rc=$?
"$ctl" table read K6 --timeout 800 --out "$work/k6.csv" >/dev/null 2>&1; rc6=$?
if [ $rc = 0 ] && [ "$(grep -c '^write K[1-6] Group1-2: 02-00-00-00-30-02 -> 02-00-00-00-30-04' "$work/six.txt")" = 6 ] &&
    grep -q '^verified' "$work/six.txt" && [ $rc6 = 0 ] && grep -q '^Group1-2,C2,02-00-00-00-30-04,' "$work/k6.csv"; then
    pass "replace on six controllers: all six tables rewritten and verified; the sixth names the new camera"
else
    fail "replace on six controllers: rc $rc, table read K6 rc $rc6"; cat "$work/six.txt"; grep '^Group1-2' "$work/k6.csv"
fi
if grep -q '<th>Outcome</th><td>verified' "$work/six.html" && ! grep -q '>Not done<' "$work/six.html"; then
    pass "replace --report after a verified end: the outcome is verified, nothing is left undone"
else
    fail "replace --report, verified: outcome"; grep -o '<th>Outcome</th><td[^<]*' "$work/six.html"
fi
stop_devsim

# ---- a write-protected controller: refused before anything is sent ----
six_controllers off >"$work/protected.fleet"
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/protected.fleet"
"$ctl" replace 02-00-00-00-30-02 02-00-00-00-30-04 --timeout 800 --report "$work/refused.html" \
    >"$work/refused.txt" 2>&1; rc=$?
settings=$(received 'IPADR:')
tables=$(received 'CAM001:')
if [ $rc = 2 ] && [ "$settings" = 0 ] && [ "$tables" = 0 ] &&
    grep -q 'controller K4 02-00-00-00-31-04 is write protected: .*nothing was sent' "$work/refused.txt"; then
    pass "replace with a write-protected controller: exit 2, nothing sent"
else
    fail "replace with a write-protected controller: rc $rc, $settings settings and $tables table writes reached devsim"
    cat "$work/refused.txt"
fi
if grep -q '^report written: .*refused.html (0 changes, 7 not done' "$work/refused.txt" &&
    grep -q '<th>Outcome</th><td class="error">refused: controller K4 02-00-00-00-31-04 is write protected' \
        "$work/refused.html" &&
    grep -q '<h3>Not done</h3>' "$work/refused.html" &&
    grep -q '<td>K4 Group1-2</td>' "$work/refused.html"; then
    pass "replace --report on a refusal: written, saying it was refused and listing what was not done"
else
    fail "replace --report on a refusal"; ls -l "$work/refused.html" 2>&1; cat "$work/refused.txt"
fi
stop_devsim

# ---- a second, different page: the table write's read-back is no verification ----
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/six.fleet" --second-page 3
"$ctl" table read K1 --timeout 800 --out "$work/k1.csv" >/dev/null 2>&1
sed 's/^Group1-1,C1,/Group1-1,EDIT,/' "$work/k1.csv" >"$work/k1-edit.csv"
"$ctl" table write K1 "$work/k1-edit.csv" --timeout 800 --pause 0 >"$work/second.txt" 2>&1; rc=$?
if [ $rc = 1 ] && grep -q 'K1 02-00-00-00-31-01 sent two different pages 3 of its camera table' "$work/second.txt" &&
    grep -q '^not verified' "$work/second.txt" && ! grep -q '^verified' "$work/second.txt"; then
    pass "table write whose read-back holds two different pages 3: not verified, exit 1, the reason named"
else
    fail "table write with a second page: rc $rc"; cat "$work/second.txt"
fi
stop_devsim

echo "$failures failures"
[ "$failures" = 0 ]
