#!/usr/bin/env bash
# korvoctl as a site script uses it, end to end against devsim: exit codes
# with one meaning, progress and the report of an interrupted run, its own
# discovery file and spreadsheet files as plans, every problem of a file at
# once, camera table files, output widths and the log folder. Runs as the
# tool command of scripts/netns.sh.
#   e2e_korvoctl_scripting.sh KORVOCTL DEVSIM
set -uo pipefail
ctl=$1
devsim=$2
# shellcheck source=tests/korvoctl/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

h='Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version'
frames() { grep -c '^<- ' "$work/devsim.out" || true; }

# Cameras 1-2 plain, 3 silent, 4 on 2.01 (no gateway), 5 write protected;
# controller 1 plain, controller 2 silent.
cat >"$work/fleet.txt" <<'FLEET'
camera
camera
camera silent=yes
camera
camera write=off
controller
controller silent=yes
FLEET
start_devsim "$KORVO_DEVICE_NS" --fleet "$work/fleet.txt"

# ---- refused before anything is sent: exit code, stdout, stderr, frames ----
: >"$work/afile"
mkdir -p "$work/ro"
printf '%s\r\n%s\r\n' "$h" 'CAM001,02-4B-56-00-00-01,192.168.1.60,255.255.0.0,192.168.0.1,2.10' >"$work/one.csv"
while IFS='|' read -r label expect_rc expect_out expect_err args; do
    before=$(frames)
    eval "set -- $args"
    "$ctl" "$@" >"$work/case.out" 2>"$work/case.err"; rc=$?
    sent=$(($(frames) - before))
    ok=1
    [ "$rc" = "$expect_rc" ] || ok=0
    if [ -n "$expect_out" ]; then grep -q -- "$expect_out" "$work/case.out" || ok=0; else [ ! -s "$work/case.out" ] || ok=0; fi
    [ -z "$expect_err" ] || grep -q -- "$expect_err" "$work/case.err" || ok=0
    [ "$sent" = 0 ] || ok=0
    if [ $ok = 1 ]; then
        pass "$label: exit $rc, nothing sent"
    else
        fail "$label: exit $rc (want $expect_rc), $sent frames sent"; cat "$work/case.out" "$work/case.err"
    fi
done <<CASES
no arguments: usage on stderr|2||Usage: korvoctl|
help for no command|2||no command "bogus"|help bogus
version|0|^korvoctl [0-9]||--version
--log with a word that is no command|2||--log takes its folder as --log=$work/logs|--log $work/logs discover
--log=FILE|2||is not a folder|--log=$work/afile discover --timeout 300
report path that cannot be written|2||--report: $work/missing/r.csv: cannot be written|apply $work/one.csv --timeout 300 --report $work/missing/r.csv
CASES

# ---- progress on a pipe, answers as they arrive; the report ----
cat >"$work/names.csv" <<PLAN
$h
NEW1,02-4B-56-00-00-01,192.168.1.10,255.255.0.0,192.168.0.1,2.10
NEW2,02-4B-56-00-00-02,192.168.1.11,255.255.0.0,192.168.0.1,2.10
NEW3,02-4B-56-00-00-03,192.168.1.12,255.255.0.0,192.168.0.1,2.10
PLAN
"$ctl" apply "$work/names.csv" --timeout 800 --answer-timeout 1000 --report "$work/names-report.csv" \
    >"$work/apply.out" 2>"$work/apply.err"; rc=$?
if [ $rc = 1 ] && grep -q '^listening 0.8 s for replies…$' "$work/apply.err" &&
    grep -q '^waiting up to 1 s for 3 devices…$' "$work/apply.err" &&
    grep -q '^02-4B-56-00-00-01 CAM001: acknowledged "Network settings changed"$' "$work/apply.err" &&
    grep -q '^02-4B-56-00-00-02 CAM002: acknowledged "Network settings changed"$' "$work/apply.err" &&
    grep -q '^no answer from 1 device$' "$work/apply.err" && ! grep -q $'\r' "$work/apply.err" &&
    grep -q '^4,02-4B-56-00-00-03,.*,send,no answer,,no,' "$work/names-report.csv" &&
    grep -q '^2 of 3 planned devices verified' "$work/apply.out"; then
    pass "apply: progress lines on stderr without countdown, the silent device in the report, exit 1"
else
    fail "apply progress: rc $rc"; cat "$work/apply.err" "$work/apply.out" "$work/names-report.csv"
fi

# ---- Ctrl+C, SIGTERM or SIGHUP while waiting: exit 128 + the signal, the report up to then ----
# Windows has neither SIGTERM nor SIGHUP: under Wine a kill with them ends the
# process as TerminateProcess does, which no program can answer. The Windows
# build (KORVO_WINDOWS_BUILD set by scripts/windows/e2e.sh) is tried with
# Ctrl+C, which reaches it as the console's Ctrl+C.
signals="INT:130:INT TERM:143:TRM HUP:129:HUP"
if [ -n "${KORVO_WINDOWS_BUILD:-}" ]; then
    signals="INT:130:INT"
fi
for case in $signals; do
    sig=${case%%:*}; rest=${case#*:}; want=${rest%%:*}; prefix=${rest#*:}
    sed -e "s/^NEW\([0-9]\)/$prefix\1/" "$work/names.csv" >"$work/int.csv"
    "$ctl" apply "$work/int.csv" --timeout 800 --answer-timeout 60000 --report "$work/int-report.csv" \
        >"$work/int.out" 2>"$work/int.err" &
    ctl_pid=$!
    for _ in $(seq 200); do
        [ "$(grep -c ': acknowledged' "$work/int.err")" = 2 ] && break
        sleep 0.1
    done
    kill -"$sig" "$ctl_pid"
    wait "$ctl_pid"; rc=$?
    if [ $rc = "$want" ] && grep -q 'interrupted' "$work/int.err" &&
        [ "$(grep -c ',send,acknowledged,' "$work/int-report.csv")" = 2 ] &&
        grep -q '^4,02-4B-56-00-00-03,.*,send,interrupted,,interrupted,' "$work/int-report.csv"; then
        pass "SIG$sig during the wait: exit $want, the report keeps both answers and says interrupted for the rest"
    else
        fail "SIG$sig: rc $rc"; cat "$work/int.err" "$work/int-report.csv"
    fi
done

# ---- every problem of a file in one pass, reasons in words ----
printf '%s\r\n%s\r\n%s\r\n%s\r\n' "$h" \
    'CAM001,02-4B-56-00-00-01,192.168.1.300,255.255.0.0,192.168.0.1,2.10' \
    'LOCKED,02-4B-56-00-00-05,192.168.1.14,255.255.0.0,192.168.0.1,2.10' \
    'CAM002,02-4B-56-00-00-02,192.168.1.13,255.255.0.0,0.0.0.0,2.10' >"$work/many.csv"
sets=$(received "IPADR:")
"$ctl" apply "$work/many.csv" --timeout 800 >/dev/null 2>"$work/many.err"; rc=$?
if [ $rc = 2 ] && [ "$(received "IPADR:")" = "$sets" ] && grep -q 'many.csv: line 2, IP Address: bad IP address "192.168.1.300" (' "$work/many.err" &&
    grep -q 'many.csv: line 3, MAC Address: device 02-4B-56-00-00-05 is write protected' "$work/many.err" &&
    grep -q 'many.csv: line 4, IP Address: 192.168.1.13 is used by camera 02-4B-56-00-00-04' "$work/many.err" &&
    ! grep -q 'rule result' "$work/many.err"; then
    pass "a plan's format, write-protection and conflict problems are all listed, in words, exit 2"
else
    fail "one pass: rc $rc"; cat "$work/many.err"
fi

# ---- files installers produce: byte-order mark, blank lines, quotes ----
printf '\xEF\xBB\xBF%s\r\n\r\n"SHEET1","02-4B-56-00-00-01",192.168.1.10,"255.255.0.0",192.168.0.1,"2.10"\r\n   \r\n\r\n' "$h" >"$work/sheet.csv"
"$ctl" apply "$work/sheet.csv" --timeout 800 --dry-run >"$work/sheet.out" 2>"$work/sheet.err"; rc=$?
if [ $rc = 0 ] && grep -q '^would send to 02-4B-56-00-00-01: .*NAME:SHEET1<FF>' "$work/sheet.out"; then
    pass "a spreadsheet's file (byte-order mark, blank lines, quoted fields) is a plan"
else
    fail "spreadsheet file: rc $rc"; cat "$work/sheet.out" "$work/sheet.err"
fi
# --skip-bad-rows --dry-run: nothing asked of any device, the bad row in the report.
printf '%s\r\n%s\r\n%s\r\n\r\n' "$h" 'CAM001,02-4B-56-00-00-01,192.168.1.300,255.255.0.0,192.168.0.1,2.10' \
    'SKIP2,02-4B-56-00-00-02,192.168.1.11,255.255.0.0,192.168.0.1,2.10' >"$work/skip.csv"
"$ctl" apply "$work/skip.csv" --timeout 800 --skip-bad-rows --dry-run --report "$work/skip-report.csv" \
    >"$work/skip.out" 2>"$work/skip.err"; rc=$?
if [ $rc = 0 ] && grep -q '^2,02-4B-56-00-00-01,.*,skipped,' "$work/skip-report.csv" &&
    grep -q 'bad IP address' "$work/skip-report.csv"; then
    pass "--skip-bad-rows --dry-run: exit 0, the skipped row and its reason in the report"
else
    fail "skip dry run: rc $rc"; cat "$work/skip.err" "$work/skip-report.csv"
fi
# The same, sent, with a trailing blank line: fully verified, exit 0.
"$ctl" apply "$work/skip.csv" --timeout 800 --answer-timeout 2000 --skip-bad-rows >"$work/skip2.out" 2>&1; rc=$?
[ $rc = 0 ] && grep -q '^1 of 1 planned devices verified (1 row skipped)' "$work/skip2.out" &&
    pass "--skip-bad-rows with a trailing blank line: verified, exit 0" || { fail "skip run: rc $rc"; cat "$work/skip2.out"; }

# ---- discover: 80 columns unless --wide; no gateway shows empty; JSON words ----
"$ctl" discover --timeout 800 >"$work/d80.txt" 2>/dev/null
"$ctl" discover --timeout 800 --wide >"$work/dwide.txt" 2>/dev/null
"$ctl" discover --timeout 800 --format json >"$work/d.json" 2>/dev/null
if [ "$(awk 'length > 80' "$work/d80.txt" | wc -l)" = 0 ] && [ "$(grep -c ' 02-4B-56-00-00-0[1-5]  ' "$work/d80.txt")" = 5 ] &&
    [ "$(awk 'length > 80' "$work/dwide.txt" | wc -l)" -gt 0 ] && grep -q 'Model' "$work/dwide.txt" &&
    grep -q '^CAM004 *02-4B-56-00-00-04 *192.168.1.13/16 *2.01 ' "$work/d80.txt" &&
    grep -q '"mac": "02-4B-56-00-00-04", .*"gateway": "", ' "$work/d.json" &&
    grep -q '"state": "none"' "$work/d.json" && ! grep -q '"state": [0-9]' "$work/d.json"; then
    pass "discover: the table fits 80 columns (--wide: all), an empty gateway for 2.01, JSON state by name"
else
    fail "discover widths"; cat "$work/d80.txt"; head -3 "$work/d.json"
fi

# ---- camera tables: names in any case, who answered, wrong files, silence ----
"$ctl" table read ctl01 --out "$work/t.csv" 2>"$work/tr.err"; rc=$?
[ $rc = 0 ] && grep -q '^Group' "$work/t.csv" && grep -q '^reading the camera table of CTL01' "$work/tr.err" &&
    pass "table read by the controller's name in lower case" || { fail "table read ctl01: rc $rc"; cat "$work/tr.err"; }
"$ctl" table read NOSUCH --timeout 800 >/dev/null 2>"$work/nosuch.err"; rc=$?
[ $rc = 3 ] && grep -q 'these did: CTL01 02-4B-56-01-00-01, CTL02 02-4B-56-01-00-02' "$work/nosuch.err" &&
    pass "an unknown controller: exit 3, listing the controllers that answered" || { fail "nosuch: rc $rc"; cat "$work/nosuch.err"; }
sed -e 's/^\(Group1-2,[^,]*,[^,]*,[^,]*\),255.255.255.0/\1,255.255.0.0/' "$work/t.csv" >"$work/t-mask.csv"
head -n 20 "$work/t.csv" >"$work/t-short.csv"
sets=$(received 'CAM[0-9][0-9][0-9]:')
while IFS='|' read -r label expect file; do
    "$ctl" table write CTL01 "$file" --timeout 800 --pause 0 >/dev/null 2>"$work/tw.err"; rc=$?
    [ $rc = 2 ] && grep -q -- "$expect" "$work/tw.err" && pass "table write of $label: exit 2" ||
        { fail "table write of $label: rc $rc"; cat "$work/tw.err"; }
done <<CASES
a camera list file|this is a camera list file (its first line is the list's header), not a camera table file|$work/names.csv
a mask-only edit|line 3, Subnet Mask: "255.255.0.0" cannot be written|$work/t-mask.csv
too few lines|Lower than 100 cameras are set in the CSV file. (fewer than 100 camera lines|$work/t-short.csv
CASES
[ "$(received 'CAM[0-9][0-9][0-9]:')" = "$sets" ] && pass "no table setting from the refused files" || fail "a refused table file was sent"
# 30 empty positions filled: two frames, paced.
awk -F, 'BEGIN { OFS = "," } NR >= 7 && NR <= 36 && $2 == "" { n = NR; $2 = sprintf("P%d", n);
    $3 = sprintf("02-00-00-00-01-%02X", n); $4 = sprintf("10.0.1.%d", n); $5 = "255.255.255.0\r" }
    { print }' "$work/t.csv" >"$work/t-paced.csv"
"$ctl" table write CTL01 "$work/t-paced.csv" --timeout 800 --pause 300 >/dev/null 2>"$work/twp.err"; rc=$?
[ $rc = 0 ] && grep -q '^frame 1/2 acknowledged, pausing 0.3 s$' "$work/twp.err" &&
    grep -q '^frame 2/2 acknowledged$' "$work/twp.err" && [ "$(received 'CAM[0-9][0-9][0-9]:')" -gt "$sets" ] &&
    pass "table write in two frames: each acknowledged, the pause between them shown" ||
    { fail "paced table write: rc $rc"; cat "$work/twp.err"; }
sed -e 's/,CAM005,02-4B-56-00-00-05,/,EDIT5,02-4B-56-00-00-05,/' "$work/t.csv" >"$work/t-edit.csv"
"$ctl" table write ctl02 "$work/t-edit.csv" --timeout 800 --pause 0 --answer-timeout 800 >/dev/null 2>"$work/tws.err"; rc=$?
[ $rc = 1 ] && grep -q '^frame 1/1 sent, waiting up to 0.8 s for the answer…$' "$work/tws.err" &&
    grep -q 'frame 1/1 no answer' "$work/tws.err" &&
    pass "table write to a silent controller: progress, exit 1" || { fail "silent controller: rc $rc"; cat "$work/tws.err"; }
stop_devsim

# ---- its own discovery file as the plan: edit one line, apply ----
start_devsim "$KORVO_DEVICE_NS" --count-cameras 8 --count-controllers 5
"$ctl" discover --timeout 1000 --format csv >"$work/site.csv" 2>/dev/null
sed -e 's/^CAM002,/SITE2,/' "$work/site.csv" >"$work/site-edit.csv"
"$ctl" apply "$work/site-edit.csv" --timeout 1000 --answer-timeout 2000 >"$work/site.out" 2>"$work/site.err"; rc=$?
"$ctl" discover --timeout 1000 --format csv >"$work/site-after.csv" 2>/dev/null
"$ctl" diff "$work/site.csv" "$work/site-after.csv" >"$work/site.diff"; diffrc=$?
if [ $rc = 0 ] && [ "$(received 'IPADR:')" = 1 ] && [ $diffrc = 1 ] &&
    [ "$(cat "$work/site.diff")" = "changed camera 02-4B-56-00-00-02 (SITE2) Name: CAM002 -> SITE2" ]; then
    pass "discover --format csv, one line edited, apply: exactly that device changed, exit 0"
else
    fail "round trip: rc $rc, $(received 'IPADR:') settings"; cat "$work/site.err" "$work/site.diff"
fi

# ---- --log=DIR: created with its parents, and written ----
"$ctl" --log="$work/logs/deep/new" discover --timeout 300 >/dev/null 2>&1; rc=$?
[ $rc = 0 ] && grep -rqs "SND/NETINQ" "$work/logs/deep/new" && pass "--log=DIR creates the missing folders and logs there" ||
    { fail "--log=DIR: rc $rc"; ls -R "$work/logs" 2>&1 | head; }
stop_devsim

echo "$failures failures"
[ "$failures" = 0 ]
