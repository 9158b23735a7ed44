#!/usr/bin/env bash
# korvoctl's journal and undo end to end against devsim, with a site file:
# a visit's changes (apply, table write) journaled before they are sent and
# completed with their outcomes, a report; a second visit undoes them batch
# by batch, then compares with the handover. A device changed by somebody
# else since is not touched without --force. A run killed between intent
# and answer leaves its change as "outcome unknown".
#   e2e_site_undo.sh KORVOCTL DEVSIM
set -uo pipefail
ctl=$1
devsim=$2
# shellcheck source=tests/korvoctl/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
site="$work/site.korvosite"
t="--timeout 800"

start_devsim "$KORVO_DEVICE_NS" --count-cameras 6 --count-controllers 1
"$ctl" site new "$site" --name "Undo site" --technician "E2E" >/dev/null 2>&1 || fail "site new"

# ---- visit 1: as found, an apply, a table write, the handover report ----
"$ctl" --site-file "$site" report --out "$work/found.html" $t >/dev/null 2>&1
"$ctl" discover $t --format csv >"$work/now.csv" 2>/dev/null
{ sed -n 1p "$work/now.csv"
  grep '^CAM002,' "$work/now.csv" | sed 's/^CAM002,/LOBBY-02,/; s/,192\.168\.1\.11,/,192.168.1.111,/'
  grep '^CAM003,' "$work/now.csv" | sed 's/^CAM003,/LOBBY-03,/'; } >"$work/plan.csv"
"$ctl" apply "$work/plan.csv" --site-file "$site" $t >"$work/apply.txt" 2>&1; rc_apply=$?
"$ctl" table read CTL01 --out "$work/t.csv" $t 2>/dev/null
sed -e 's/,CAM005,02-4B-56-00-00-05,/,DOOR-05,02-4B-56-00-00-05,/' "$work/t.csv" >"$work/t-edit.csv"
"$ctl" --site-file "$site" table write CTL01 "$work/t-edit.csv" --pause 0 $t >"$work/tw.txt" 2>&1; rc_tw=$?
"$ctl" --site-file "$site" report --out "$work/left.html" $t >/dev/null 2>&1; rc_report=$?
"$ctl" site show "$site" >"$work/show1.txt" 2>&1
if [ "$rc_apply$rc_tw$rc_report" = 000 ] &&
    grep -q '^Changes: 3 (3 verified, 0 not verified)$' "$work/show1.txt" &&
    grep -q 'device-settings 02-4B-56-00-00-02: CAM002 192.168.1.11 .* -> LOBBY-02 192.168.1.111 .*: verified$' "$work/show1.txt" &&
    grep -q 'device-settings 02-4B-56-00-00-03: CAM003 .* -> LOBBY-03 .*: verified$' "$work/show1.txt" &&
    grep -q 'table-row 02-4B-56-01-00-01 camera 5: CAM005 .* -> DOOR-05 .*: verified$' "$work/show1.txt"; then
    pass "apply and table write with --site-file: every change journaled with its values before and after, verified"
else
    fail "journal of visit 1: rc $rc_apply$rc_tw$rc_report"; cat "$work/apply.txt" "$work/tw.txt" "$work/show1.txt"
fi

# The handover document of visit 1: the site's details, the open items
# first (the table row still naming CAM002's old address, with its fix),
# the journal's changes with their values, as found against as left; in
# Chinese with --language zh.
"$ctl" --site-file "$site" report --out "$work/left-zh.html" --language zh $t >/dev/null 2>&1; rc_zh=$?
if grep -q '<td>Undo site</td>' "$work/left.html" && grep -q '<td>E2E</td><td></td></tr>' "$work/left.html" &&
    grep -q '<h2>Open items</h2>' "$work/left.html" &&
    grep -q 'error the check finds</td><td>set Group1-2 of 02-4B-56-01-00-01 to address 192.168.1.111</td>' "$work/left.html" &&
    grep -q '<td class="mono">LOBBY-02<br/>192.168.1.111<br/>' "$work/left.html" &&
    grep -q '<td class="mono">DOOR-05<br/>02-4B-56-00-00-05<br/>' "$work/left.html" &&
    [ "$(grep -o '<td>verified</td>' "$work/left.html" | wc -l)" = 3 ] &&
    grep -q '<td class="error">changed</td>' "$work/left.html" &&
    [ $rc_zh = 0 ] && grep -q '<html lang="zh"' "$work/left-zh.html" &&
    grep -q '<td>已验证</td>' "$work/left-zh.html"; then
    pass "report --site-file: the handover document with the site's details, the journal's values and outcomes, as found against as left, in Chinese too"
else
    fail "handover document of visit 1 (rc $rc_zh)"; grep -A6 'Open items' "$work/left.html"
fi

# ---- visit 2: undo the table write, then the apply; compare with the handover ----
"$ctl" undo --site-file "$site" --pause 0 $t >"$work/undo1.txt" 2>&1; rc_u1=$?
"$ctl" table read CTL01 --out "$work/t-undone.csv" $t 2>/dev/null
if [ $rc_u1 = 0 ] && cmp -s "$work/t.csv" "$work/t-undone.csv" && grep -q '^1 of 1 change restored and verified' "$work/undo1.txt"; then
    pass "undo restores the last batch (the table row) as it was, verified"
else
    fail "first undo: rc $rc_u1"; cat "$work/undo1.txt"; diff "$work/t.csv" "$work/t-undone.csv" | head
fi
"$ctl" undo --site-file "$site" $t >"$work/undo2.txt" 2>&1; rc_u2=$?
"$ctl" discover $t --format csv >"$work/now2.csv" 2>/dev/null
if [ $rc_u2 = 0 ] && grep -q '^CAM002,02-4B-56-00-00-02,192\.168\.1\.11,' "$work/now2.csv" &&
    grep -q '^CAM003,02-4B-56-00-00-03,' "$work/now2.csv" && grep -q '^2 of 2 changes restored and verified' "$work/undo2.txt"; then
    pass "undo again restores the batch before it (two cameras' settings, one moved back to its old address)"
else
    fail "second undo: rc $rc_u2"; cat "$work/undo2.txt"; cat "$work/now2.csv"
fi
"$ctl" undo --site-file "$site" $t >"$work/undo3.txt" 2>&1; rc_u3=$?
[ $rc_u3 = 0 ] && grep -q '^nothing to undo' "$work/undo3.txt" && pass "a third undo: nothing left to undo" ||
    { fail "third undo: rc $rc_u3"; cat "$work/undo3.txt"; }
"$ctl" diff --site-file "$site" - $t >"$work/diff.txt" 2>&1; rc_diff=$?
"$ctl" site show "$site" >"$work/show2.txt" 2>&1
if [ $rc_diff = 1 ] && grep -q '^moved 02-4B-56-00-00-02 IP Address: 192.168.1.111 -> 192.168.1.11$' "$work/diff.txt" &&
    grep -q '^setting changed 02-4B-56-00-00-03 ' "$work/diff.txt" && grep -q '^row changed ' "$work/diff.txt" &&
    [ "$(grep -c ', undo .*: verified$' "$work/show2.txt")" = 3 ] &&
    grep -q '^Changes: 6 (6 verified, 0 not verified)$' "$work/show2.txt"; then
    pass "compare with the handover after the undos: the two cameras and the row differ; the undos are journaled"
else
    fail "diff after undo: rc $rc_diff"; cat "$work/diff.txt" "$work/show2.txt"
fi

# ---- changed since by somebody else: refused without --force ----
{ sed -n 1p "$work/now2.csv"; grep '^CAM004,' "$work/now2.csv" | sed 's/^CAM004,/OURS-04,/'; } >"$work/plan4.csv"
{ sed -n 1p "$work/now2.csv"; grep '^CAM004,' "$work/now2.csv" | sed 's/^CAM004,/THEIRS04,/'; } >"$work/other4.csv"
"$ctl" apply "$work/plan4.csv" --site-file "$site" $t >/dev/null 2>&1
"$ctl" apply "$work/other4.csv" $t >"$work/other.txt" 2>&1 || { fail "the other's apply"; cat "$work/other.txt"; }
sets=$(received 'NAME:')
"$ctl" undo --site-file "$site" $t >"$work/undo-other.txt" 2>&1; rc=$?
if [ $rc = 2 ] && [ "$(received 'NAME:')" = "$sets" ] &&
    grep -q 'changed since by someone else .*without --force; nothing was sent' "$work/undo-other.txt" &&
    grep -q 'changed since 02-4B-56-00-00-04: THEIRS04 .* -> CAM004 .*(the change set OURS-04 ' "$work/undo-other.txt"; then
    pass "undo of a device changed since by somebody else: refused, nothing sent"
else
    fail "undo of a changed device: rc $rc"; cat "$work/undo-other.txt"
fi
"$ctl" undo --site-file "$site" --force $t >"$work/undo-force.txt" 2>&1; rc=$?
"$ctl" discover $t --format csv >"$work/now3.csv" 2>/dev/null
[ $rc = 0 ] && grep -q '^CAM004,' "$work/now3.csv" && pass "undo --force restores it" ||
    { fail "undo --force: rc $rc"; cat "$work/undo-force.txt"; }

# ---- no site file, a foreign file ----
"$ctl" undo $t >"$work/undo-none.txt" 2>&1; rc=$?
[ $rc = 2 ] && grep -q 'needs --site-file FILE' "$work/undo-none.txt" && pass "undo without a site file: exit 2, a clear message" ||
    { fail "undo without a site file: rc $rc"; cat "$work/undo-none.txt"; }
stop_devsim

# ---- replace: one batch of the replacement, the setting and the row; undone ----
cat >"$work/replace.fleet" <<'FLEET'
camera mac=02-00-00-00-30-01 name=C1 ip=10.231.0.11 mask=255.255.255.0 gateway=10.231.0.254
camera mac=02-00-00-00-30-02 name=C2 ip=10.231.0.12 mask=255.255.255.0 gateway=10.231.0.254
controller mac=02-00-00-00-31-01 name=CTL ip=10.231.0.100 mask=255.255.255.0 gateway=10.231.0.254 model=CONTROLLER
FLEET
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/replace.fleet"
"$ctl" site new "$work/replace.korvosite" --name "Replace site" >/dev/null 2>&1
"$ctl" table read CTL --out "$work/r-table.csv" $t >/dev/null 2>&1
sed -e 's/^Group1-2,C2,02-00-00-00-30-02,/Group1-2,OLD,02-00-00-00-30-09,/' "$work/r-table.csv" >"$work/r-old.csv"
"$ctl" table write CTL "$work/r-old.csv" --pause 0 $t >/dev/null 2>&1 || fail "replace: planting the old camera failed"
"$ctl" replace 02-00-00-00-30-09 02-00-00-00-30-02 --site-file "$work/replace.korvosite" $t >"$work/replace.txt" 2>&1; rc=$?
"$ctl" site show "$work/replace.korvosite" >"$work/r-show.txt" 2>&1
if [ $rc = 0 ] && grep -q '^Changes: 3 (3 verified, 0 not verified)$' "$work/r-show.txt" &&
    grep -q 'replacement 02-00-00-00-30-02: 02-00-00-00-30-09 -> 02-00-00-00-30-02: verified$' "$work/r-show.txt" &&
    grep -q 'device-settings 02-00-00-00-30-02: C2 .* -> OLD 10.231.0.12 .*: verified$' "$work/r-show.txt" &&
    grep -q 'table-row 02-00-00-00-31-01 camera 2: OLD 10.231.0.12 02-00-00-00-30-09 -> OLD 10.231.0.12 02-00-00-00-30-02: verified$' "$work/r-show.txt"; then
    pass "replace with --site-file: the replacement, the new camera's setting and the row journaled, verified"
else
    fail "replace journal: rc $rc"; cat "$work/replace.txt" "$work/r-show.txt"
fi
"$ctl" undo --site-file "$work/replace.korvosite" --pause 0 $t >"$work/r-undo.txt" 2>&1; rc=$?
"$ctl" table read CTL --out "$work/r-after.csv" $t >/dev/null 2>&1
if [ $rc = 0 ] && grep -q '^2 of 2 changes restored and verified' "$work/r-undo.txt" &&
    grep -q '^  nothing to send 02-00-00-00-30-02: 02-00-00-00-30-09 replaced by 02-00-00-00-30-02' "$work/r-undo.txt" &&
    cmp -s "$work/r-old.csv" "$work/r-after.csv"; then
    pass "undo of a replacement: the camera's setting and the row back as they were"
else
    fail "undo of a replacement: rc $rc"; cat "$work/r-undo.txt"; diff "$work/r-old.csv" "$work/r-after.csv" | head
fi
stop_devsim

# ---- the process killed between intent and outcome ----
printf 'camera\ncamera silent=yes\ncontroller\n' >"$work/silent.txt"
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/silent.txt"
"$ctl" site new "$work/crash.korvosite" --name "Crash site" >/dev/null 2>&1
"$ctl" discover $t --format csv >"$work/c.csv" 2>/dev/null
{ sed -n 1p "$work/c.csv"; grep '02-4B-56-00-00-02' "$work/c.csv" | sed 's/^[^,]*,/NEVER,/'; } >"$work/cplan.csv"
"$ctl" apply "$work/cplan.csv" --site-file "$work/crash.korvosite" $t --answer-timeout 60000 >/dev/null 2>&1 &
apply_pid=$!
for _ in $(seq 200); do
    [ "$(received 'NAME:NEVER')" -ge 1 ] && break
    sleep 0.05
done
kill -KILL "$apply_pid" 2>/dev/null
wait "$apply_pid" 2>/dev/null
"$ctl" site show "$work/crash.korvosite" >"$work/crash.txt" 2>&1; rc=$?
if [ $rc = 0 ] && [ "$(received 'NAME:NEVER')" -ge 1 ] &&
    grep -q 'device-settings 02-4B-56-00-00-02: .* -> NEVER .*: outcome unknown$' "$work/crash.txt" &&
    grep -q '(did not end)' "$work/crash.txt"; then
    pass "korvoctl killed (SIGKILL) after the intent, before the answer: the next open shows outcome unknown"
else
    fail "crash: rc $rc"; cat "$work/crash.txt"
fi
stop_devsim

[ "$failures" = 0 ] || exit 1
