#!/usr/bin/env bash
# korvoctl end to end against devsim. Runs as the tool command of
# scripts/netns.sh (inside the tool namespace); starts its own devsim
# instances in the device namespace so each case sees a fresh fleet and
# devsim's counts tell what reached it.
#   e2e_korvoctl.sh KORVOCTL DEVSIM
set -uo pipefail
ctl=$1
devsim=$2
second_ns=
extra_cleanup() {
    if [ -n "$second_ns" ]; then
        ip netns pids "$second_ns" 2>/dev/null | xargs -r kill 2>/dev/null
        ip netns del "$second_ns" 2>/dev/null
    fi
}
# shellcheck source=tests/korvoctl/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

fleet_with_faults() {
    # 112 cameras and 5 controllers as the generated fleet; camera 51 refuses
    # every setting, camera 52 takes setting requests in and never answers or
    # carries them out.
    : >"$work/fleet.txt"
    for n in $(seq 112); do
        case $n in
        51) echo "camera refuse=yes" ;;
        52) echo "camera silent=yes" ;;
        *) echo "camera" ;;
        esac >>"$work/fleet.txt"
    done
    for _ in $(seq 5); do echo "controller" >>"$work/fleet.txt"; done
}

# ---- discover: three formats, the list file format ----
start_devsim "$KORVO_DEVICE_NS"
"$ctl" discover --timeout 2500 --format csv >"$work/d.csv"; rc_csv=$?
"$ctl" discover --timeout 2500 --format json >"$work/d.json"; rc_json=$?
"$ctl" discover --timeout 2500 >"$work/d.txt"; rc_table=$?
cams_csv=$(grep -c '^CAM[0-9]*,02-4B-56-00-' "$work/d.csv")
ctls_csv=$(grep -c '^CTL[0-9]*,02-4B-56-01-' "$work/d.csv")
cams_json=$(grep -c '"mac": "02-4B-56-00-' "$work/d.json")
ctls_json=$(grep -c '"mac": "02-4B-56-01-' "$work/d.json")
cams_table=$(grep -c '^CAM[0-9]* *02-4B-56-00-' "$work/d.txt")
ctls_table=$(grep -c '^CTL[0-9]* *02-4B-56-01-' "$work/d.txt")
if [ "$rc_csv$rc_json$rc_table" = 000 ] && [ "$cams_csv $ctls_csv $cams_json $ctls_json $cams_table $ctls_table" = "112 5 112 5 112 5" ]; then
    pass "discover lists 112 cameras and 5 controllers as csv, json and table"
else
    fail "discover: rc $rc_csv/$rc_json/$rc_table counts $cams_csv $ctls_csv $cams_json $ctls_json $cams_table $ctls_table"
fi
# The list files: header, CR LF line ends, six fields; every line.
if [ "$(sed -n 1p "$work/d.csv")" = $'Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r' ] &&
    [ "$(sed -n 114p "$work/d.csv")" = $'Controller Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r' ] &&
    [ "$(grep -vc $'\r$' "$work/d.csv")" = 0 ] &&
    [ "$(sed -n 2p "$work/d.csv")" = $'CAM001,02-4B-56-00-00-01,192.168.1.10,255.255.0.0,192.168.0.1,2.10\r' ] &&
    [ "$(sed -n 5p "$work/d.csv")" = $'CAM004,02-4B-56-00-00-04,192.168.1.13,255.255.0.0,0.0.0.0,2.01\r' ]; then
    pass "discover csv is the camera list file followed by the controller list file"
else
    fail "discover csv format"; head -3 "$work/d.csv" | od -c | head
fi
# --out: the same bytes as standard output, in a file written whole.
"$ctl" discover --timeout 2500 --format csv --out "$work/d-out.csv" >"$work/d-out.stdout"; rc=$?
if [ $rc = 0 ] && cmp -s "$work/d.csv" "$work/d-out.csv" && [ ! -s "$work/d-out.stdout" ]; then
    pass "discover --out writes the csv output to the file"
else
    fail "discover --out: rc $rc"; cmp "$work/d.csv" "$work/d-out.csv"
fi
"$ctl" discover --timeout 1000 --format csv --bogus >/dev/null 2>&1; rc=$?
[ $rc = 2 ] && pass "unknown option: exit 2" || fail "unknown option: exit $rc"
stop_devsim

# ---- apply: 52 rows, one refusing and one silent device; dry run; diff ----
fleet_with_faults
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/fleet.txt"
"$ctl" discover --timeout 2500 --format csv >"$work/before.csv"
# The camera list in MAC order; its rows 1-52 (cameras 1-52: camera 51
# refuses, camera 52 is silent) get a new name and address.
{ sed -n 1p "$work/before.csv"; sed -n '2,113p' "$work/before.csv" | sort -t, -k2,2; } >"$work/sorted.csv"
awk -F, 'BEGIN { OFS = "," } NR == 1 { print; next } NR <= 53 { $1 = sprintf("NEW%03d", NR - 1); $3 = sprintf("192.168.50.%d", NR + 8); print; next } { print }' \
    "$work/sorted.csv" >"$work/plan.csv"
"$ctl" apply "$work/plan.csv" --timeout 2500 --dry-run >"$work/dry.txt" 2>&1; rc=$?
sets=$(received "IPADR:")
if [ $rc = 0 ] && [ "$sets" = 0 ] && [ "$(grep -c '^would send' "$work/dry.txt")" = 52 ]; then
    pass "apply --dry-run shows 52 requests and devsim received no setting"
else
    fail "apply --dry-run: rc $rc, devsim received $sets settings"; cat "$work/dry.txt"
fi
"$ctl" apply "$work/plan.csv" --timeout 2500 --answer-timeout 2000 --report "$work/report.csv" >"$work/apply.txt" 2>&1; rc=$?
verified=$(grep -c ',yes,' "$work/report.csv")
refused=$(grep -c '^52,.*,send,refused,Refused,no,' "$work/report.csv")
silent=$(grep -c '^53,.*,send,no answer,,no,' "$work/report.csv")
acked_verified=$(grep -c ',send,acknowledged,[^,]*,yes,' "$work/report.csv")
if [ $rc = 1 ] && [ "$acked_verified" = 50 ] && [ "$refused" = 1 ] && [ "$silent" = 1 ] &&
    grep -q '^110 of 112 planned devices verified' "$work/apply.txt"; then
    pass "apply: 50 acknowledged and verified, the refusing and the silent device reported, exit 1"
else
    fail "apply: rc $rc verified $verified refused $refused silent $silent"; cat "$work/apply.txt"; cat "$work/report.csv"
fi
"$ctl" apply "$work/plan.csv" --timeout 2500 --answer-timeout 2000 --report "$work/report.json" >/dev/null 2>&1
grep -q '"answer": "refused", "reason": "Refused", "verified": false' "$work/report.json" &&
    pass "apply --report FILE.json writes JSON" || fail "apply JSON report"; 
"$ctl" discover --timeout 2500 --format csv >"$work/after.csv"
"$ctl" diff "$work/before.csv" "$work/after.csv" >"$work/diff.txt"; rc=$?
changed_names=$(grep -c 'Name: CAM0[0-9][0-9] -> NEW0' "$work/diff.txt")
changed_ips=$(grep -c 'IP Address: 192.168.1.[0-9]* -> 192.168.50.' "$work/diff.txt")
if [ $rc = 1 ] && [ "$(wc -l <"$work/diff.txt")" = 100 ] && [ "$changed_names" = 50 ] && [ "$changed_ips" = 50 ] &&
    ! grep -q '02-4B-56-00-00-33 ' "$work/diff.txt" && ! grep -q '02-4B-56-00-00-34 ' "$work/diff.txt"; then
    pass "diff around the apply: exactly the 50 written devices' names and addresses changed"
else
    fail "diff: rc $rc names $changed_names ips $changed_ips"; cat "$work/diff.txt"
fi
"$ctl" diff "$work/after.csv" - --timeout 2500 >"$work/diff2.txt"; rc=$?
[ $rc = 0 ] && [ ! -s "$work/diff2.txt" ] && pass "diff against a live discovery: no differences" ||
    fail "diff live: rc $rc"
stop_devsim

# ---- bad plan files: message, exit 2 (3 for a device that did not answer), nothing sent ----
start_devsim "$KORVO_DEVICE_NS" --count-cameras 4 --count-controllers 1
h='Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version'
ok1='CAM001,02-4B-56-00-00-01,192.168.1.50,255.255.0.0,192.168.0.1,2.10'
ok2='CAM002,02-4B-56-00-00-02,192.168.1.51,255.255.0.0,192.168.0.1,2.10'
while IFS='|' read -r label expect content; do
    printf '%b' "$content" >"$work/bad.csv"
    "$ctl" apply "$work/bad.csv" --timeout 800 >"$work/bad.out" 2>"$work/bad.err"; rc=$?
    if [ $rc = 2 ] && grep -q -- "$expect" "$work/bad.err" && grep -q "bad.csv" "$work/bad.err"; then
        pass "bad plan ($label): exit 2, \"$(head -1 "$work/bad.err")\""
    else
        fail "bad plan ($label): rc $rc"; cat "$work/bad.err"
    fi
done <<CASES
wrong header|line 1|Name,MAC,IP,Mask,Gateway,Version\r\n$ok1\r\n
short line|line 3|$h\r\n$ok1\r\nCAM002,02-4B-56-00-00-02,192.168.1.51\r\n
bad address|line 2, IP Address|$h\r\nCAM001,02-4B-56-00-00-01,192.168.1,255.255.0.0,192.168.0.1,2.10\r\n
duplicate MAC|line 3|$h\r\n$ok1\r\nCAM009,02-4b-56-00-00-01,192.168.1.60,255.255.0.0,192.168.0.1,2.10\r\n
conflicting addresses|line 3, IP Address: 192.168.1.50 is also planned on line 2|$h\r\n$ok1\r\nCAM002,02-4B-56-00-00-02,192.168.1.50,255.255.0.0,192.168.0.1,2.10\r\n
address of another device|line 2, IP Address: 192.168.1.11 is used by camera 02-4B-56-00-00-02|$h\r\nCAM001,02-4B-56-00-00-01,192.168.1.11,255.255.0.0,192.168.0.1,2.10\r\n
version rule|line 2, Gateway address: software version 2.01|$h\r\nCAM004,02-4B-56-00-00-04,192.168.1.13,255.255.0.0,192.168.0.1,2.01\r\n
CASES
printf '%s\r\n%s\r\n%s\r\n' "$h" "$ok1" 'CAM099,02-4B-56-00-09-99,192.168.1.70,255.255.0.0,192.168.0.1,2.10' >"$work/bad.csv"
"$ctl" apply "$work/bad.csv" --timeout 800 >/dev/null 2>"$work/bad.err"; rc=$?
[ $rc = 3 ] && grep -q 'line 3, MAC Address: no camera with MAC address 02-4B-56-00-09-99 answered' "$work/bad.err" &&
    pass "plan row of a device that did not answer: exit 3" || { fail "unknown MAC: rc $rc"; cat "$work/bad.err"; }
sets=$(received "IPADR:")
[ "$sets" = 0 ] && pass "devsim received no setting from the bad plans" || fail "devsim received $sets settings"
# --skip-bad-rows: the good row goes out; the row of a device that did not
# answer keeps exit 3.
printf '%s\r\n%s\r\n%s\r\n' "$h" "$ok2" 'CAM099,02-4B-56-00-09-99,192.168.1.70,255.255.0.0,192.168.0.1,2.10' >"$work/skip.csv"
"$ctl" apply "$work/skip.csv" --timeout 800 --skip-bad-rows >"$work/skip.out" 2>&1; rc=$?
sets=$(received "IPADR:")
[ $rc = 3 ] && [ "$sets" = 1 ] && pass "apply --skip-bad-rows sends the good row only" ||
    fail "skip bad rows: rc $rc, $sets settings"; 
stop_devsim

# ---- camera table read and write ----
start_devsim "$KORVO_DEVICE_NS"
"$ctl" table read CTL01 --out "$work/t1-before.csv"
"$ctl" table read CTL02 --out "$work/t.csv"; rc=$?
"$ctl" table read 02-4b-56-01-00-02 >"$work/t2.csv"; rc2=$?
if [ $rc = 0 ] && [ $rc2 = 0 ] && cmp -s "$work/t.csv" "$work/t2.csv" && [ "$(wc -l <"$work/t.csv")" -ge 101 ] &&
    grep -q ',CAM001,02-4B-56-00-00-01,192.168.1.10,255.255.255.0' "$work/t.csv"; then
    pass "table read by name and by MAC address gives the camera table file"
else
    fail "table read: rc $rc/$rc2"; head -3 "$work/t.csv"
fi
# Edit two rows: a new name, and an emptied position.
sed -e 's/,CAM005,02-4B-56-00-00-05,/,EDITED,02-4B-56-00-00-05,/' \
    -e 's/^\([^,]*\),CAM009,02-4B-56-00-00-09,192.168.1.18,255.255.255.0/\1,,,,/' "$work/t.csv" >"$work/t-edit.csv"
before_sets=$(received "CAM[0-9][0-9][0-9]:")
"$ctl" table write CTL02 "$work/t-edit.csv" --dry-run >"$work/tw-dry.txt" 2>&1; rc=$?
[ $rc = 0 ] && [ "$(received 'CAM[0-9][0-9][0-9]:')" = "$before_sets" ] && grep -q "2 rows differ" "$work/tw-dry.txt" &&
    pass "table write --dry-run: 2 rows would be written, nothing sent" || { fail "table write dry run rc $rc"; cat "$work/tw-dry.txt"; }
"$ctl" table write CTL02 "$work/t-edit.csv" --pause 0 >"$work/tw.txt" 2>&1; rc=$?
"$ctl" table read CTL02 --out "$work/t-after.csv"
changed=$(diff "$work/t.csv" "$work/t-after.csv" | grep -c '^>')
if [ $rc = 0 ] && cmp -s "$work/t-edit.csv" "$work/t-after.csv" && [ "$changed" = 2 ] && grep -q '^verified' "$work/tw.txt"; then
    pass "table write of the edited file changes exactly the 2 edited rows, verified"
else
    fail "table write: rc $rc, $changed rows changed"; cat "$work/tw.txt"; diff "$work/t-edit.csv" "$work/t-after.csv" | head
fi
"$ctl" table read CTL01 --out "$work/t1.csv"
cmp -s "$work/t1.csv" "$work/t1-before.csv" && pass "table write left the other controller's table alone" || fail "CTL01 table changed"
# Bad table files: Import's message naming the line, exit 2, nothing sent.
sets=$(received "CAM[0-9][0-9][0-9]:")
while IFS='|' read -r label expect script; do
    sed -e "$script" "$work/t.csv" >"$work/tbad.csv"
    "$ctl" table write CTL02 "$work/tbad.csv" --pause 0 >/dev/null 2>"$work/tbad.err"; rc=$?
    if [ $rc = 2 ] && grep -q -- "$expect" "$work/tbad.err"; then
        pass "bad table ($label): exit 2, \"$(head -1 "$work/tbad.err")\""
    else
        fail "bad table ($label): rc $rc"; cat "$work/tbad.err"
    fi
done <<CASES
short line|tbad.csv: line 3: Invalid file format.|3s/,255.255.255.0//
bad address|tbad.csv: line 4: Import was failed. Text format of "IP address", 3, is incorrect.|4s/192.168.1.12/192.168.1/
bad MAC|line 2: Import was failed. Text format of "MAC address", 1, is incorrect.|2s/02-4B-56-00-00-01/02-4B-56-00-00/
too few lines|Lower than 100 cameras|20,\$d
CASES
[ "$(received 'CAM[0-9][0-9][0-9]:')" = "$sets" ] && pass "devsim received no table setting from the bad files" ||
    fail "a bad table file was sent"
"$ctl" table read NOSUCH >/dev/null 2>"$work/nosuch.err"; rc=$?
[ $rc = 3 ] && grep -q 'no controller "NOSUCH" answered' "$work/nosuch.err" && pass "table read of an unknown controller: exit 3" ||
    { fail "unknown controller: rc $rc"; cat "$work/nosuch.err"; }
stop_devsim

# ---- --interface: a second card with its own devices ----
second_ns="korvo-dev2-$$"
ip netns add "$second_ns"
ip link add ktool2 type veth peer name kdev2 netns "$second_ns"
ip addr add 10.231.9.1/24 dev ktool2
ip link set ktool2 up
ip -n "$second_ns" addr add 10.231.9.2/24 dev kdev2
ip -n "$second_ns" link set kdev2 up
ip -n "$second_ns" link set lo up
ip -n "$second_ns" route add default via 10.231.9.1
printf 'camera mac=02-00-00-00-20-01 name=B1 ip=10.231.9.11\ncamera mac=02-00-00-00-20-02 name=B2 ip=10.231.9.12\n' >"$work/fleet2.txt"
ip netns exec "$second_ns" "$devsim" --fleet "$work/fleet2.txt" >"$work/devsim2.out" 2>&1 &
dev2_pid=$!
start_devsim "$KORVO_DEVICE_NS" --count-cameras 3 --count-controllers 1
for _ in $(seq 100); do grep -q listening "$work/devsim2.out" && break; sleep 0.1; done
"$ctl" discover --timeout 800 --format csv --interface ktool2 >"$work/i2.csv"; rc2=$?
"$ctl" discover --timeout 800 --format csv --interface ktool >"$work/i1.csv"; rc1=$?
"$ctl" discover --timeout 800 --format csv --interface system >"$work/is.csv"; rcs=$?
if [ "$rc2$rc1$rcs" = 000 ] && [ "$(grep -c '^B[12],' "$work/i2.csv")" = 2 ] && ! grep -q '02-4B-56' "$work/i2.csv" &&
    [ "$(grep -c '02-4B-56' "$work/i1.csv")" = 4 ] && ! grep -q '^B[12],' "$work/i1.csv" &&
    [ "$(grep -c '02-4B-56' "$work/is.csv")" = 4 ] && ! grep -q '^B[12],' "$work/is.csv"; then
    pass "--interface reaches only the devices behind the chosen card; system: the routed card only"
else
    fail "--interface: rc $rc2/$rc1/$rcs"; cat "$work/i2.csv" "$work/i1.csv" "$work/is.csv"
fi
# All cards, the default and "all": both fleets, each device once.
"$ctl" discover --timeout 800 --format csv >"$work/i0.csv"; rc0=$?
"$ctl" discover --timeout 800 --format csv --interface all >"$work/ia.csv"; rca=$?
if [ "$rc0$rca" = 00 ] && [ "$(sort "$work/i0.csv")" = "$(sort "$work/ia.csv")" ] &&
    [ "$(grep -c '02-4B-56' "$work/i0.csv")" = 4 ] && [ "$(grep -c '^B[12],' "$work/i0.csv")" = 2 ] &&
    [ "$(sort "$work/i0.csv" | uniq -d | wc -l)" = 0 ]; then
    pass "all cards (the default): both cards' devices, each once"
else
    fail "all cards: rc $rc0/$rca"; cat "$work/i0.csv" "$work/ia.csv"
fi
# A setting reaches a device behind the second card (all cards, the default):
# B1 renamed, then seen through that card alone.
{ sed -n 1p "$work/i0.csv"; grep '^B1,' "$work/i0.csv" | sed 's/^B1,/B1NEW,/'; } >"$work/b1.csv"
"$ctl" apply "$work/b1.csv" --timeout 800 --answer-timeout 1500 >"$work/b1.out" 2>&1; rcb=$?
"$ctl" discover --timeout 800 --format csv --interface ktool2 >"$work/i2b.csv"
if [ $rcb = 0 ] && grep -q '^B1NEW,' "$work/i2b.csv" && ! grep -q '^B1,' "$work/i2b.csv"; then
    pass "all cards: a setting reaches a device behind the second card"
else
    fail "all cards: the setting for B1 (rc $rcb)"; cat "$work/b1.csv" "$work/b1.out" "$work/i2b.csv"
fi
"$ctl" discover --interface nosuch0 >/dev/null 2>"$work/if.err"; rc=$?
# The cards to choose from are listed, with their addresses, loopback not.
if [ $rc = 2 ] && grep -q 'no network card named "nosuch0"' "$work/if.err" &&
    grep -q '^  ktool  10\.231\.0\.1/24\r\?$' "$work/if.err" && grep -q '^  ktool2  10\.231\.9\.1/24\r\?$' "$work/if.err" &&
    ! grep -q '127\.0\.0\.1' "$work/if.err"; then
    pass "--interface with an unknown card: exit 2, the cards there are listed"
else
    fail "unknown card: rc $rc"; cat "$work/if.err"
fi
kill "$dev2_pid" 2>/dev/null; wait "$dev2_pid" 2>/dev/null

# All cards: a forger behind the second card acknowledges a setting for a
# device behind the first card (silent: it takes the setting in and never
# answers). The setting leaves only through the card the device was seen
# through, so the forger never receives it (no name, no address), and the
# forged acknowledgement, through the other card, is logged and ignored.
stop_devsim
printf 'camera mac=02-00-00-00-21-01 name=S1 ip=10.231.0.31 silent=yes\n' >"$work/silent.fleet"
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/silent.fleet"
ip netns exec "$second_ns" "$devsim" --verbose --count-cameras 0 --count-controllers 0 \
    --forge-ack 02-00-00-00-21-01 >"$work/forger.out" 2>&1 &
forger_pid=$!
for _ in $(seq 100); do grep -q listening "$work/forger.out" && break; sleep 0.1; done
"$ctl" discover --timeout 800 --format csv >"$work/f0.csv"
{ sed -n 1p "$work/f0.csv"; grep '^S1,' "$work/f0.csv" | sed 's/^S1,/S1NEW,/'; } >"$work/s1.csv"
mkdir -p "$work/flog"
"$ctl" --log="$work/flog" apply "$work/s1.csv" --timeout 800 --answer-timeout 1500 >"$work/s1.out" 2>&1; rcf=$?
kill "$forger_pid" 2>/dev/null; wait "$forger_pid" 2>/dev/null
forger_got=$(grep '^<-' "$work/forger.out" | grep -c 'S1NEW\|IPADR:')
forger_sent=$(grep '^->' "$work/forger.out" | grep -c 'ACK:02-00-00-00-21-01')
device_got=$(grep '^<-' "$work/devsim.out" | grep -c 'S1NEW')
if [ $rcf != 0 ] && [ "$forger_got" = 0 ] && [ "$forger_sent" -gt 0 ] && [ "$device_got" = 1 ] &&
    grep -q 'no answer from 1 device' "$work/s1.out" &&
    grep -rqs 'Acknowledgement for 02-00-00-00-21-01 ignored: it came in through card' "$work/flog"; then
    pass "all cards: a setting leaves only through its device's card; a forged ACK through another card is ignored"
else
    fail "card rule: rc $rcf, forger received $forger_got setting frames and sent $forger_sent ACKs, device got $device_got"
    cat "$work/f0.csv" "$work/s1.out"; grep -rh 'ignored\|RCV/ACK' "$work/flog" | head
fi

# ---- --log DIR: the connection log ----
"$ctl" --log="$work" discover --timeout 500 >/dev/null
if grep -rqs "SND/NETINQ" "$work"/*.log "$work"/*/*.log 2>/dev/null || grep -rqs "SND/NETINQ" "$work" --include='*'; then
    pass "--log DIR writes the connection log"
else
    fail "--log DIR: no log"; ls -R "$work" | head
fi
stop_devsim

# ---- check: the site as a whole ----
cat >"$work/site.fleet" <<'FLEET'
camera mac=02-00-00-00-30-01 name=C1 ip=10.231.0.11 mask=255.255.255.0 gateway=10.231.0.254
camera mac=02-00-00-00-30-02 name=C2 ip=10.231.0.12 mask=255.255.255.0 gateway=10.231.0.254
camera mac=02-00-00-00-30-03 name=C3 ip=10.231.0.13 mask=255.255.255.0 gateway=10.231.0.254
controller mac=02-00-00-00-31-01 name=CTL ip=10.231.0.100 mask=255.255.255.0 gateway=10.231.0.254 model=CONTROLLER
FLEET
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/site.fleet"
"$ctl" check --timeout 800 >"$work/check0.txt" 2>"$work/check0.err"; rc=$?
if [ $rc = 0 ] && grep -q '^Site check: 0 errors, 0 warnings, 0 notes' "$work/check0.txt"; then
    pass "check of a sound site: no finding, exit 0"
else
    fail "check of a sound site: rc $rc"; cat "$work/check0.txt" "$work/check0.err"
fi
# Plant two faults through a table write: Group1-2 names a camera that is
# not there (C2's place: C2 is then in no table, so it reads as a
# replacement), Group1-3 names C3 at a stale address.
"$ctl" table read CTL --out "$work/site-table.csv" >/dev/null 2>&1
sed -e 's/^Group1-2,C2,02-00-00-00-30-02,/Group1-2,OLD,02-00-00-00-30-09,/' \
    -e 's/^\(Group1-3,C3,02-00-00-00-30-03,\)10\.231\.0\.13,/\110.231.0.53,/' "$work/site-table.csv" >"$work/site-bad.csv"
"$ctl" table write CTL "$work/site-bad.csv" --pause 0 >/dev/null 2>"$work/site-write.err" ||
    { fail "check: planting the faults failed"; cat "$work/site-write.err"; }
"$ctl" check --timeout 800 --format json >"$work/check1.json" 2>"$work/check1.err"; rc=$?
kinds=$(grep -o '"kind": "[a-z-]*"' "$work/check1.json" | sed 's/"kind": "\(.*\)"/\1/' | sort | tr '\n' ' ')
if [ $rc = 1 ] && [ "$kinds" = "camera-replaced table-address-stale " ] &&
    grep -q '"fix": "korvoctl replace 02-00-00-00-30-09 02-00-00-00-30-02"' "$work/check1.json" &&
    grep -q '"position": "Group1-3"' "$work/check1.json"; then
    pass "check --format json lists exactly the planted faults, exit 1"
else
    fail "check json: rc $rc, kinds: $kinds"; cat "$work/check1.json" "$work/check1.err"
fi
"$ctl" check --timeout 800 >"$work/check1.txt" 2>/dev/null
if [ "$(tr -d '\r' <"$work/check1.txt" | awk 'length > 80' | wc -l)" = 0 ] && grep -q '^error  camera-replaced' "$work/check1.txt"; then
    pass "check's text keeps to 80 columns"
else
    fail "check text"; cat "$work/check1.txt"
fi
# The site's saved camera list (--site): a camera list as Export and
# discover --format csv write it, holding the missing camera with another
# gateway. check names the list in the replacement's fix (quoted: the
# path has a space); a bad list is refused before anything is sent.
"$ctl" discover --timeout 800 --format csv >"$work/site-now.csv" 2>/dev/null
{
    sed -n 1p "$work/site-now.csv"
    grep '^C[123],' "$work/site-now.csv"
    grep '^C2,' "$work/site-now.csv" | sed -e 's/^C2,02-00-00-00-30-02,/OLD,02-00-00-00-30-09,/' -e 's/,10\.231\.0\.254,/,10.231.0.1,/'
} >"$work/site list.csv"
"$ctl" check --timeout 800 --format json --site "$work/site list.csv" >"$work/check-site.json" 2>"$work/check-site.err"; rc=$?
# Quoted for the system's own shell: single quotes, or on Windows (under
# Wine, KORVO_WINDOWS_BUILD set by scripts/windows/e2e.sh) double quotes,
# which JSON writes as \".
quoted="'$work/site list.csv'"
[ -n "${KORVO_WINDOWS_BUILD:-}" ] && quoted="\\\"$work/site list.csv\\\""
if [ $rc = 1 ] && grep -qF "\"fix\": \"korvoctl replace 02-00-00-00-30-09 02-00-00-00-30-02 --site $quoted\"" "$work/check-site.json"; then
    pass "check --site: the replacement's fix names the site's list"
else
    fail "check --site: rc $rc"; cat "$work/check-site.json" "$work/check-site.err" "$work/site list.csv"
fi
printf 'not a camera list\r\n' >"$work/bad-site.csv"
before=$(received '')
"$ctl" check --timeout 800 --site "$work/bad-site.csv" >/dev/null 2>"$work/check-bad-site.err"; rc=$?
"$ctl" replace 02-00-00-00-30-09 02-00-00-00-30-02 --site "$work/bad-site.csv" >/dev/null 2>>"$work/check-bad-site.err"; rc2=$?
if [ "$rc$rc2" = 22 ] && [ "$(received '')" = "$before" ] && grep -q 'bad-site.csv' "$work/check-bad-site.err"; then
    pass "check and replace with a bad --site list: exit 2, nothing sent"
else
    fail "bad --site list: rc $rc/$rc2"; cat "$work/check-bad-site.err"
fi
# The fix: C2 takes the missing camera's place; its name and address come
# from the table row, mask and gateway from the controller.
"$ctl" replace 02-00-00-00-30-09 02-00-00-00-30-02 --dry-run --timeout 800 >"$work/replace-dry.txt" 2>&1; rc=$?
if [ $rc = 0 ] && grep -q '^would set camera 02-00-00-00-30-02: C2 10.231.0.12 -> OLD 10.231.0.12 mask 255.255.255.0 gateway 10.231.0.254' "$work/replace-dry.txt" &&
    grep -q '^would write CTL Group1-2: 02-00-00-00-30-09 -> 02-00-00-00-30-02' "$work/replace-dry.txt" &&
    [ "$(received 'NAME:OLD')" = 0 ]; then
    pass "replace --dry-run: what would be set and written, nothing sent"
else
    fail "replace dry run: rc $rc"; cat "$work/replace-dry.txt"
fi
# The replacement itself takes mask and gateway from the site's list and
# writes the handover report with the changes it made.
"$ctl" replace 02-00-00-00-30-09 02-00-00-00-30-02 --timeout 800 --site "$work/site list.csv" \
    --report "$work/replace.html" >"$work/replace.txt" 2>&1; rc=$?
"$ctl" check --timeout 800 --format json >"$work/check2.json" 2>/dev/null
kinds=$(grep -o '"kind": "[a-z-]*"' "$work/check2.json" | sed 's/"kind": "\(.*\)"/\1/' | sort | tr '\n' ' ')
if [ $rc = 0 ] && grep -q '^verified' "$work/replace.txt" && [ "$kinds" = "table-address-stale " ]; then
    pass "replace: verified, and the next check no longer finds the replaced camera"
else
    fail "replace: rc $rc, kinds after: $kinds"; cat "$work/replace.txt" "$work/check2.json"
fi
if grep -q "^report written: .*replace.html (3 changes, 1 finding)" "$work/replace.txt" &&
    grep -q 'OLD 10\.231\.0\.12 255\.255\.255\.0 10\.231\.0\.1<' "$work/replace.html" &&
    grep -q 'OLD 02-00-00-00-30-02 10\.231\.0\.12<' "$work/replace.html"; then
    pass "replace --site --report: the list's gateway set, the report lists the setting, the row and the replacement"
else
    fail "replace --report"; cat "$work/replace.txt"; grep -o '<tr>[^\n]*OLD[^\n]*</tr>' "$work/replace.html" | head -5
fi
"$ctl" report --out "$work/site.html" --timeout 800 >"$work/report.txt" 2>&1; rc=$?
missing=""
for mac in 02-00-00-00-30-01 02-00-00-00-30-02 02-00-00-00-30-03 02-00-00-00-31-01; do
    grep -q "<td class=\"mono\">$mac</td>" "$work/site.html" || missing="$missing $mac"
done
if [ $rc = 0 ] && [ -z "$missing" ] && grep -q '>table-address-stale<' "$work/site.html" &&
    grep -q '^report written: .*site.html (3 cameras, 1 controller, 1 finding)' "$work/report.txt" &&
    ! grep -q '<script' "$work/site.html"; then
    pass "report --out: the handover report holds every device and the finding"
else
    fail "report: rc $rc, missing:$missing"; cat "$work/report.txt"
fi
# ---- the site file: a visit's handover, the next visit against it ----
"$ctl" site new "$work/site.korvosite" --name "E2E site" >/dev/null 2>&1
"$ctl" --site-file "$work/site.korvosite" report --out "$work/site-visit.html" --timeout 800 >"$work/sf-report.txt" 2>&1
rc_report=$?
"$ctl" diff --site-file "$work/site.korvosite" - --timeout 800 >"$work/sf-same.txt" 2>&1; rc_same=$?
"$ctl" discover --timeout 800 --format csv >"$work/sf-now.csv" 2>/dev/null
{ sed -n 1p "$work/sf-now.csv"; grep '^[^,]*,02-00-00-00-30-03,' "$work/sf-now.csv" | sed 's/^[^,]*,/LATER,/'; } >"$work/sf-plan.csv"
"$ctl" apply "$work/sf-plan.csv" --timeout 800 >"$work/sf-apply.txt" 2>&1; rc_apply=$?
"$ctl" diff --site-file "$work/site.korvosite" - --timeout 800 >"$work/sf-changed.txt" 2>&1; rc_changed=$?
"$ctl" site show "$work/site.korvosite" >"$work/sf-show.txt" 2>&1
if [ "$rc_report$rc_same$rc_apply$rc_changed" = 0001 ] && grep -q '^no differences' "$work/sf-same.txt" &&
    grep -q '^setting changed 02-00-00-00-30-03 Name: .* -> LATER$' "$work/sf-changed.txt" &&
    [ "$(grep -c '^setting changed\|^moved\|^added\|^gone\|^replaced\|^row changed' "$work/sf-changed.txt")" = 1 ] &&
    grep -q '^Visits: 3$' "$work/sf-show.txt"; then
    pass "site file: report keeps the handover; diff --site-file finds nothing, then the one renamed camera"
else
    fail "site file handover and diff: rc $rc_report$rc_same$rc_apply$rc_changed"
    cat "$work/sf-report.txt" "$work/sf-same.txt" "$work/sf-apply.txt" "$work/sf-changed.txt" "$work/sf-show.txt"
fi
"$ctl" --site-file "$work/site.html" check --timeout 800 >"$work/sf-bad.txt" 2>&1; rc=$?
if [ $rc = 2 ] && grep -q 'is no site file (it was left as it is); nothing was sent' "$work/sf-bad.txt"; then
    pass "--site-file that is no site file: exit 2, nothing sent"
else
    fail "--site-file with a foreign file: rc $rc"; cat "$work/sf-bad.txt"
fi
# The report printed by a real browser: Debian's Chromium, headless, to PDF;
# the PDF's text holds every device's MAC address and the finding.
if command -v chromium >/dev/null && command -v pdftotext >/dev/null; then
    timeout 120 chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/chromium" \
        --no-pdf-header-footer --print-to-pdf="$work/site.pdf" "file://$work/site.html" >"$work/chromium.out" 2>&1
    pdftotext "$work/site.pdf" "$work/site.txt" 2>/dev/null
    missing=""
    for mac in 02-00-00-00-30-01 02-00-00-00-30-02 02-00-00-00-30-03 02-00-00-00-31-01; do
        grep -q "$mac" "$work/site.txt" 2>/dev/null || missing="$missing $mac"
    done
    # A narrow cell breaks the kind's name at its hyphens, which pdftotext
    # then takes for word breaks and drops.
    joined=$(tr -d ' \n' <"$work/site.txt" 2>/dev/null)
    if [ -s "$work/site.pdf" ] && [ -z "$missing" ] && [[ $joined =~ table-?address-?stale ]]; then
        pass "report printed to PDF by chromium --headless: $(grep -c . "$work/site.txt") lines of text, every MAC and the finding"
    else
        fail "report printed by chromium: missing:$missing"; tail -5 "$work/chromium.out"
    fi
else
    fail "report in a browser: chromium or pdftotext is not installed (scripts/install-deps.sh installs them)"
fi
"$ctl" replace 02-00-00-00-30-01 02-00-00-00-30-03 >"$work/replace-bad.txt" 2>&1; rc=$?
if [ $rc = 2 ] && grep -q 'the old camera 02-00-00-00-30-01 answered' "$work/replace-bad.txt"; then
    pass "replace of a camera that still answers: exit 2, nothing sent"
else
    fail "replace of an answering camera: rc $rc"; cat "$work/replace-bad.txt"
fi
stop_devsim

echo "$failures failures"
[ "$failures" = 0 ]
