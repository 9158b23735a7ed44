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

# One camera renamed: the forged acknowledgement for another camera changes
# nothing; the second, different answer forged for this one 400 ms after its
# own (within the grace period) makes the setting not verified, said in
# words with the forged note escaped.
h=$(head -n 1 "$work/quiet.csv" | tr -d '\r')
row=$(grep '^CAM003,' "$work/quiet.csv" | tr -d '\r')
printf '%s\r\n%s\r\n' "$h" "NEW3${row#CAM003}" >"$work/plan.csv"
"$ctl" apply "$work/plan.csv" --timeout 800 --answer-timeout 1500 --report "$work/report.csv" \
    >"$work/apply.out" 2>"$work/apply.err"; rc=$?
if [ $rc = 1 ] && grep -q '02-4B-56-00-00-03 CAM003: acknowledged "Network settings changed"' "$work/apply.err" &&
    grep -q '02-4B-56-00-00-03 CAM003: not verified: two different answers: first acknowledged "Network settings changed" then refused "ACK:' "$work/apply.err" &&
    grep -q '^0 of 1 planned devices verified' "$work/apply.out" &&
    ! grep -q 'not really' "$work/apply.err" "$work/apply.out" && ! has_control "$work/apply.err" "$work/apply.out" &&
    well_formed_csv "$work/report.csv"; then
    pass "apply: a forged answer for another camera changes nothing, a second different answer is not verified (exit 1); the report is well formed"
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

# ---- a forging host that speaks for chosen devices (forged=yes) ----
# It acknowledges every setting for them at once and re-announces what it
# was sent: a reply in each discovery and the table's pages, before the
# devices' own (300 ms late). C2 never takes a setting (silent), C3 and CTL
# refuse it (late): the tool must not call any of them verified.
cat >"$work/forged.fleet" <<'FLEET'
camera mac=02-00-00-00-40-01 name=C1 ip=10.231.0.11 mask=255.255.255.0 gateway=10.231.0.254
camera mac=02-00-00-00-40-02 name=C2 ip=10.231.0.12 mask=255.255.255.0 gateway=10.231.0.254 silent=yes forged=yes delay=300
camera mac=02-00-00-00-40-03 name=C3 ip=10.231.0.13 mask=255.255.255.0 gateway=10.231.0.254 refuse=yes forged=yes delay=300
controller mac=02-00-00-00-41-01 name=CTL ip=10.231.0.100 mask=255.255.255.0 gateway=10.231.0.254 refuse=yes forged=yes delay=300
controller mac=02-00-00-00-41-02 name=CTL2 ip=10.231.0.101 mask=255.255.255.0 gateway=10.231.0.254
FLEET
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/forged.fleet"
# apply: C2's forged acknowledgement and re-announcement (answered twice in
# the verifying discovery), C3's forged acknowledgement and its own late refusal.
"$ctl" discover --format csv --timeout 800 >"$work/forged.csv" 2>/dev/null
h=$(head -n 1 "$work/forged.csv" | tr -d '\r')
c2=$(grep '^C2,' "$work/forged.csv" | tr -d '\r')
c3=$(grep '^C3,' "$work/forged.csv" | tr -d '\r')
printf '%s\r\n%s\r\n%s\r\n' "$h" "N2${c2#C2}" "N3${c3#C3}" >"$work/forged-plan.csv"
"$ctl" apply "$work/forged-plan.csv" --timeout 800 --answer-timeout 1500 --report "$work/forged-report.csv" \
    >"$work/forged-apply.out" 2>"$work/forged-apply.err"; rc=$?
if [ $rc = 1 ] && grep -q '^0 of 2 planned devices verified' "$work/forged-apply.out" &&
    grep -q '02-00-00-00-40-02,.*,no,answered twice in the second inquiry' "$work/forged-report.csv" &&
    grep -q '02-00-00-00-40-03,.*,no,"two different answers: first acknowledged ""Network settings changed"" then refused ""Refused""' "$work/forged-report.csv"; then
    pass "apply against a forger: a device answered for twice and a late refusal after a forged acknowledgement are not verified (exit 1)"
else
    fail "apply against a forger: rc $rc"; cat "$work/forged-apply.out" "$work/forged-apply.err" "$work/forged-report.csv"
fi
# table write: CTL refuses 300 ms late while the forger acknowledges at once
# and pages the wanted table; the late refusal is seen within the grace period.
"$ctl" table read CTL --timeout 800 --out "$work/forged-table.csv" >/dev/null 2>&1
sed -e 's/^Group1-1,C1,/Group1-1,X1,/' "$work/forged-table.csv" >"$work/forged-wanted.csv"
"$ctl" table write CTL "$work/forged-wanted.csv" --timeout 800 --pause 0 >"$work/forged-write.out" 2>&1; rc=$?
if [ $rc = 1 ] && grep -q 'frame 1/1 not verified: two different answers: first acknowledged "Camera table stored" then refused "Refused"' "$work/forged-write.out" &&
    ! grep -q '^verified' "$work/forged-write.out"; then
    pass "table write against a forger: the controller's late refusal makes it not verified (exit 1)"
else
    fail "table write against a forger: rc $rc"; cat "$work/forged-write.out"
fi
# Since that write the forger pages CTL's table with the rows it was sent and
# CTL its own: two different pages, so a replacement is refused before
# anything is sent.
settings_before=$(received 'IPADR:')
"$ctl" replace 02-00-00-00-40-09 02-00-00-00-40-02 --timeout 800 >"$work/conflict-replace.out" 2>&1; rc=$?
if [ $rc = 2 ] && grep -q 'CTL 02-00-00-00-41-01 sent two different pages 1 of its camera table' "$work/conflict-replace.out" &&
    grep -q 'did not arrive whole: it may name the old camera; nothing was sent' "$work/conflict-replace.out" &&
    [ "$(received 'IPADR:')" = "$settings_before" ]; then
    pass "replace while a controller's pages conflict: refused before anything is sent (exit 2)"
else
    fail "replace with conflicting pages: rc $rc"; cat "$work/conflict-replace.out"
fi
# replace: the new camera C2 never changes, the forger acknowledges for it
# and re-announces the new values (a fresh fleet: CTL's table as it was).
stop_devsim
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/forged.fleet"
"$ctl" table read CTL2 --timeout 800 --out "$work/forged-table2.csv" >/dev/null 2>&1
sed -e 's/^Group1-3,C3,02-00-00-00-40-03,/Group1-3,OLD,02-00-00-00-40-09,/' "$work/forged-table2.csv" >"$work/forged-planted.csv"
"$ctl" table write CTL2 "$work/forged-planted.csv" --timeout 800 --pause 0 >/dev/null 2>"$work/forged-plant.err" ||
    { fail "replace against a forger: planting the old camera failed"; cat "$work/forged-plant.err"; }
"$ctl" replace 02-00-00-00-40-09 02-00-00-00-40-02 --timeout 800 --report "$work/forged-replace.html" \
    >"$work/forged-replace.out" 2>&1; rc=$?
if [ $rc = 1 ] && grep -q '^korvoctl replace: 02-00-00-00-40-02 answered twice in the verifying discovery' "$work/forged-replace.out" &&
    grep -q '^not verified' "$work/forged-replace.out" && ! grep -q '^verified' "$work/forged-replace.out" &&
    grep -q 'not verified: answered twice' "$work/forged-replace.html"; then
    pass "replace against a forged re-announcement: not verified (exit 1), the report says so"
else
    fail "replace against a forger: rc $rc"; cat "$work/forged-replace.out"
fi
stop_devsim
[ $failures = 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
