#!/usr/bin/env bash
# The Windows programs end to end under Wine against the Linux devsim, each
# run in fresh private network namespaces (scripts/netns.sh): nothing is sent
# from this machine's own network.
#   1. korvoctl.exe through the korvoctl end-to-end scripts (discover, apply
#      with verification, table read and write, scripting cases, a hostile
#      LAN, the site file's journal and undo).
#   2. The same bytes from both builds for devsim's fleet of 112 cameras and
#      5 controllers: `korvoctl discover --format csv` and `table read`; the
#      window tool's exported camera, controller and camera table lists and
#      its connection log's frames (tests/sitecapture, offscreen).
#   3. KorvoIPSetup.exe from an unpacked copy of the portable zip, under
#      Xvfb with Wine's own windows, in English and Chinese: it must list
#      every device, read CTL01's camera table when its page is opened, and
#      log the same frames as the Linux build did in step 2. Pictures of its
#      window go to build-windows/screenshots/.
#   4. The installer run silently (wine64) into a Wine folder of its own:
#      what it installs, where the installed korvoctl.exe keeps its log (and
#      the zip's copy), and the silent uninstall.
# Needs the Linux build in build/ (devsim, korvoctl, site_capture) and the
# Windows build with its packages in build-windows/ (scripts/windows/build.sh).
# Prints PASS or FAIL per check; exits non-zero when any check failed.
set -uo pipefail
cd "$(dirname "$0")/../.."
here=$PWD
linux=${KORVO_LINUX_BUILD:-build}
windows=${KORVO_WINDOWS_BUILD:-build-windows}

packages=(wine xvfb xauth xdotool imagemagick unzip fonts-noto-cjk)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" || exit 2
fi

devsim=$here/$linux/tools/devsim/devsim
ctl=$here/$linux/tools/korvoctl/korvoctl
capture=$here/$linux/tests/sitecapture/site_capture
ctl_exe=$here/$windows/tools/korvoctl/korvoctl.exe
capture_exe=$here/$windows/tests/sitecapture/site_capture.exe
zip=$(ls "$here/$windows"/packages/KorvoIPSetup-*-windows-x64.zip 2>/dev/null | head -n 1)
for f in "$devsim" "$ctl" "$capture" "$ctl_exe" "$capture_exe" "$zip"; do
    [ -f "$f" ] || { echo "e2e.sh: missing $f (build/ and scripts/windows/build.sh first)" >&2; exit 2; }
done

qt=${KORVO_WINDOWS_QT:-$HOME/.cache/korvoipsetup-windows/qt-6.4.2-mingw64}
export WINEPATH="/usr/lib/gcc/x86_64-w64-mingw32/12-posix;/usr/x86_64-w64-mingw32/lib;$qt/bin"
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/korvoipsetup-windows/wine}
# Wine hands QT_* variables to no Windows program; WINEQT_X arrives as QT_X.
export WINEQT_PLUGIN_PATH="Z:$qt/plugins"
mkdir -p "$WINEPREFIX"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=$here/$windows/screenshots
mkdir -p "$shots"
failures=0
pass() { echo "PASS: $*"; }
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
fleet=(--count-cameras 112 --count-controllers 5)

# Runs a command in the tool namespace with devsim's fleet in the device
# namespace; Wine's server of that namespace ends with it.
with_fleet() {
    bash scripts/netns.sh run --wait-udp 52380 -- "$devsim" "${fleet[@]}" -- \
        bash -c 'wineboot --init >/dev/null 2>&1; "$@"; status=$?; wineserver -k 2>/dev/null; exit $status' bash "$@"
}

# A connection log's entries, sorted (two runs list devices in the order
# their replies arrived), without time stamps, blank lines and the names of
# exported files (each run exports into a folder of its own).
entries() {
    sed -E 's/^(\[[^]]*\]) [0-9]+\r$/\1\r/' "$@" | grep -v -e '^\[FileExport\]' -e $'^\r$' |
        LC_ALL=C sort
}
# Only its frames: every frame sent and received, as hexadecimal bytes.
frames() { grep -E $'^[0-9a-f]+\r$' "$@" | LC_ALL=C sort; }
# Each different frame once (runs that open the pages in another order ask
# the devices as often as that order needs).
distinct_frames() { frames "$@" | uniq; }

# ---- 1. korvoctl.exe through the end-to-end scripts ----
cat >"$work/korvoctl" <<EOF
#!/usr/bin/env bash
exec wine "$ctl_exe" "\$@"
EOF
chmod +x "$work/korvoctl"
for script in e2e_korvoctl e2e_korvoctl_scripting e2e_hostile e2e_whole_site e2e_commission e2e_site_undo; do
    # The hostile-LAN script copies the program itself beside a settings file
    # of its own; the others take the wrapper.
    program=$work/korvoctl
    [ "$script" = e2e_hostile ] && program=$ctl_exe
    if KORVO_WINDOWS_BUILD=1 bash scripts/netns.sh run -- -- bash -c 'wineboot --init >/dev/null 2>&1; bash "$@"; status=$?; wineserver -k 2>/dev/null; exit $status' \
        bash "tests/korvoctl/$script.sh" "$program" "$devsim" >"$work/$script.out" 2>&1; then
        pass "korvoctl.exe: $script ($(grep -c '^PASS' "$work/$script.out") cases)"
    else
        fail "korvoctl.exe: $script"
        grep -A6 '^FAIL' "$work/$script.out"
    fi
done

# ---- the site file across the builds ----
# A site file made by korvoctl.exe is read by the Linux build and one made
# by the Linux build by korvoctl.exe, each shown the same by both (no
# network is used; a namespace of its own all the same).
mkdir -p "$work/site"
cat >"$work/site.sh" <<'EOF'
set -u
out=$1 linux_ctl=$2 exe=$3
wine "$exe" site new "Z:$out/windows.korvosite" --name "Harbour $(printf '\346\270\257')" --technician "Mei Lin" &&
    "$linux_ctl" site new "$out/linux.korvosite" --name "Quay 4" --customer "Port Authority" &&
    for f in windows linux; do
        "$linux_ctl" site show "$out/$f.korvosite" --format json >"$out/$f-by-linux.json" &&
            wine "$exe" site show "Z:$out/$f.korvosite" --format json >"$out/$f-by-windows.json" || exit 1
    done
EOF
if unshare -n bash "$work/site.sh" "$work/site" "$ctl" "$ctl_exe" >"$work/site.out" 2>&1 &&
    grep -q '"name": "Harbour' "$work/site/windows-by-linux.json" &&
    grep -q '"customer": "Port Authority"' "$work/site/linux-by-windows.json" &&
    cmp -s "$work/site/windows-by-linux.json" "$work/site/windows-by-windows.json" &&
    cmp -s "$work/site/linux-by-linux.json" "$work/site/linux-by-windows.json"; then
    pass "site file: made by either build, read the same by both"
else
    fail "site file across the builds"
    cat "$work/site.out"
    head -5 "$work/site/"*.json 2>/dev/null
fi

# ---- 2. the same bytes from both builds ----
mkdir -p "$work/ctl"
cat >"$work/ctl.sh" <<'EOF'
set -u
out=$1 linux_ctl=$2 exe=$3
"$linux_ctl" discover --timeout 2000 --format csv >"$out/linux.csv" &&
    "$linux_ctl" table read CTL01 --out "$out/linux-table.csv" 2>/dev/null &&
    wine "$exe" discover --timeout 2000 --format csv >"$out/windows.csv" &&
    wine "$exe" table read CTL01 --out "$out/windows-table.csv" 2>/dev/null
EOF
if with_fleet bash "$work/ctl.sh" "$work/ctl" "$ctl" "$ctl_exe" >"$work/ctl.out" 2>&1; then
    lines=$(grep -c $'\r$' "$work/ctl/windows.csv")
    if [ "$lines" = 119 ] && cmp -s <(LC_ALL=C sort "$work/ctl/linux.csv") <(LC_ALL=C sort "$work/ctl/windows.csv"); then
        pass "korvoctl discover --format csv: the same $lines CR LF lines from both builds"
    else
        fail "korvoctl discover --format csv differs between the builds"
        diff <(LC_ALL=C sort "$work/ctl/linux.csv") <(LC_ALL=C sort "$work/ctl/windows.csv") | head
    fi
    if cmp -s "$work/ctl/linux-table.csv" "$work/ctl/windows-table.csv"; then
        pass "korvoctl table read CTL01: the same $(wc -c <"$work/ctl/windows-table.csv") bytes from both builds"
    else
        fail "korvoctl table read CTL01 differs between the builds"
    fi
else
    fail "korvoctl runs for the comparison"
    cat "$work/ctl.out"
fi

mkdir -p "$work/cap-linux" "$work/cap-windows"
with_fleet env QT_QPA_PLATFORM=offscreen "$capture" en "$work/cap-linux" 112 5 >"$work/cap-linux.out" 2>&1 ||
    { fail "site_capture (Linux)"; cat "$work/cap-linux.out"; }
with_fleet env WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/dejavu \
    wine "$capture_exe" en "Z:$work/cap-windows" 112 5 >"$work/cap-windows.out" 2>&1 ||
    { fail "site_capture (Windows)"; cat "$work/cap-windows.out"; }
for list in cameras controllers table; do
    a=$work/cap-linux/$list.CSV
    b=$work/cap-windows/$list.CSV
    if [ -s "$a" ] && [ -s "$b" ] && cmp -s <(LC_ALL=C sort "$a") <(LC_ALL=C sort "$b"); then
        pass "exported $list list: the same $(grep -c $'\r$' "$b") CR LF lines from both builds"
    else
        fail "exported $list list differs between the builds"
    fi
done
log_linux=$(ls "$work"/cap-linux/log/connectlog_*.log 2>/dev/null | head -n 1)
log_windows=$(ls "$work"/cap-windows/log/connectlog_*.log 2>/dev/null | head -n 1)
if [ -n "$log_linux" ] && [ -n "$log_windows" ] && cmp -s <(entries "$log_linux") <(entries "$log_windows"); then
    pass "connection log: the same $(grep -c '^\[' "$log_windows") entries, $(frames "$log_windows" | wc -l) of them frames, from both builds"
else
    fail "connection logs differ between the builds"
    [ -n "$log_linux" ] && [ -n "$log_windows" ] && diff <(entries "$log_linux") <(entries "$log_windows") | head
fi

# ---- 2b. the window tool's Windows build on two cards ----
# Card A (ktool) leads to a fleet of 3 cameras and a controller, card B
# (ktool2) to 2 more cameras. All cards, the default, must list all five
# cameras, each once.
mkdir -p "$work/two-cards"
printf 'camera mac=02-00-00-00-20-01 name=B1 ip=10.231.1.11\ncamera mac=02-00-00-00-20-02 name=B2 ip=10.231.1.12\n' \
    >"$work/fleet-b.txt"
cat >"$work/two-cards.sh" <<'EOF'
set -u
devsim=$1 fleet_b=$2 exe=$3 out=$4
ip netns exec "$KORVO_DEVICE2_NS" "$devsim" --fleet "$fleet_b" >"$out/devsim-b.out" 2>&1 &
b=$!
for _ in $(seq 50); do grep -q listening "$out/devsim-b.out" && break; sleep 0.2; done
wineboot --init >/dev/null 2>&1
WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/dejavu wine "$exe" en "Z:$out" 5 1
status=$?
wineserver -k 2>/dev/null
kill "$b" 2>/dev/null
wait "$b" 2>/dev/null
exit $status
EOF
if bash scripts/netns.sh run --second-card --wait-udp 52380 -- "$devsim" --count-cameras 3 --count-controllers 1 -- \
    bash "$work/two-cards.sh" "$devsim" "$work/fleet-b.txt" "$capture_exe" "$work/two-cards" \
    >"$work/two-cards.out" 2>&1 &&
    [ "$(grep -c '^B[12],' "$work/two-cards/cameras.CSV")" = 2 ] &&
    [ "$(grep -c '02-4B-56-00-' "$work/two-cards/cameras.CSV")" = 3 ]; then
    pass "KorvoIPSetup's Windows build on two cards: all cards (the default) lists both cards' cameras, each once"
else
    fail "the Windows build on two cards"
    cat "$work/two-cards.out" "$work/two-cards/cameras.CSV" 2>/dev/null | head -20
fi

# ---- 3. KorvoIPSetup.exe from the unpacked portable zip ----
cat >"$work/tool.sh" <<'EOF'
# In the tool namespace: the program under Xvfb; pictures of its Camera page
# and, after a click on the page's tab, of its Camera Table page.
set -u
folder=$1 language=$2 shots=$3
# Wine's desktop must start with the display: a fresh Wine server for it.
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
Xvfb :57 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:57
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done
wineboot --init >/dev/null 2>&1
wine "$folder/KorvoIPSetup.exe" >/dev/null 2>&1 &
# Until the log holds every camera's and controller's reply (at most 60 s).
replies() { grep -c '^\[RECIEVE\]' "$folder"/log/connectlog_*.log 2>/dev/null || echo 0; }
for _ in $(seq 300); do [ "$(replies)" -ge 117 ] && break; sleep 0.2; done
sleep 2
import -window root "$shots/windows-mainwindow-$language.png"
window=$(xdotool search --onlyvisible --name "Orvane|KorvoIPSetup" 2>/dev/null | head -n 1)
# The third tab: the tabs sit at the window's top left below the menu.
xdotool mousemove "${TAB_X:-211}" 59 click 1
# Until the table's replies came and the log has stood still for 3 s, then
# the response time the page still waits (2 s).
before=$(replies)
for _ in $(seq 100); do [ "$(replies)" -gt "$before" ] && break; sleep 0.2; done
size=-1 still=0
while [ "$still" -lt 3 ]; do
    now=$(cat "$folder"/log/connectlog_*.log 2>/dev/null | wc -c)
    if [ "$now" = "$size" ]; then still=$((still + 1)); else still=0 size=$now; fi
    sleep 1
done
sleep 2
import -window root "$shots/windows-camtable-$language.png"
# The Network menu (Alt+N): a picture of it open, then its first card
# (ktool, the namespace's only one, after All cards and System's choice) is
# chosen, which the settings file keeps.
xdotool key alt+n
sleep 2
import -window root "$shots/windows-network-menu-$language.png"
xdotool key Down Down Return
for _ in $(seq 50); do grep -q '^Interface=' "$folder/KorvoIPSetup.ini" && break; sleep 0.2; done
sleep 2
echo "window $window"
wineserver -k 2>/dev/null
kill $xvfb 2>/dev/null
wait
EOF
# scripts/windows/test.sh runs the window tests on Wine's null graphics
# driver (no display); this run draws on the X server, so the desktop starts
# again with the X11 driver.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >/dev/null 2>&1 || true
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
for language in en cn; do
    rm -rf "$work/portable"
    mkdir -p "$work/portable"
    (cd "$work/portable" && unzip -q "$zip") || { fail "unzip $zip"; continue; }
    folder=$(ls -d "$work"/portable/KorvoIPSetup-*)
    printf '[Language]\r\nLanguage=%s\r\n[DebugUdp]\r\nDebugUdpFlg=0\r\n' "$language" >"$folder/KorvoIPSetup.ini"
    tab_x=211
    [ "$language" = cn ] && tab_x=${KORVO_CN_TABLE_TAB_X:-150}
    TAB_X=$tab_x with_fleet bash "$work/tool.sh" "$folder" "$language" "$shots" >"$work/tool-$language.out" 2>&1
    log=$(ls "$folder"/log/connectlog_*.log 2>/dev/null | head -n 1)
    if [ -z "$log" ]; then
        fail "KorvoIPSetup.exe ($language) from the zip: no connection log"
        cat "$work/tool-$language.out"
        continue
    fi
    cameras=$(grep -c '^024d41433a30322d34422d35362d30302d' "$log")
    controllers=$(grep -c '^024d41433a30322d34422d35362d30312d' "$log")
    if [ -n "$log_linux" ] && cmp -s <(distinct_frames "$log") <(distinct_frames "$log_linux"); then
        pass "KorvoIPSetup.exe ($language) from the zip: discovery and CTL01's table, the same $(distinct_frames "$log" | wc -l) different frames logged as by the Linux build"
    else
        fail "KorvoIPSetup.exe ($language) from the zip: $cameras camera and $controllers controller frames logged, not the Linux build's entries"
        [ -n "$log_linux" ] && diff <(distinct_frames "$log_linux") <(distinct_frames "$log") | head
    fi
    [ -s "$shots/windows-mainwindow-$language.png" ] && [ -s "$shots/windows-camtable-$language.png" ] &&
        [ -s "$shots/windows-network-menu-$language.png" ] &&
        pass "pictures: $shots/windows-{mainwindow,camtable,network-menu}-$language.png" ||
        fail "no pictures of KorvoIPSetup.exe ($language)"
    # The card list is Windows' own (the adapters' friendly names); the
    # choice is written as the window tool writes its settings.
    if grep -q $'^Interface=ktool\r$' "$folder/KorvoIPSetup.ini" &&
        grep -q $'^Network card: ktool \xE2\x80\x94 10\.231\.0\.1/24' "$folder"/log/*.log 2>/dev/null; then
        pass "KorvoIPSetup.exe ($language): the Network menu lists ktool and choosing it is used and remembered"
    else
        fail "KorvoIPSetup.exe ($language): the Network menu's choice of ktool"
        cat "$folder/KorvoIPSetup.ini"
        grep -h "Network card" "$folder"/log/*.log 2>/dev/null | head -3
    fi
done

# ---- 4. the installer, silently, into a Wine folder of its own ----
# A 64-bit NSIS installer runs under wine64. In a private network namespace
# with only its loopback card (korvoctl's discovery there reaches nothing).
# netsh's firewall commands do not work under Wine: the installer must say
# so in its log and still finish (the commands themselves are checked by
# scripts/windows/package-check.sh).
installer=$(ls "$here/$windows"/packages/KorvoIPSetup-*-windows-x64.exe 2>/dev/null | head -n 1)
cat >"$work/installer.sh" <<'EOF'
set -u
installer=$1 work=$2 zip=$3
export WINEPREFIX=$work/prefix
mkdir -p "$WINEPREFIX"
ip link set lo up
wineboot --init >/dev/null 2>&1
wine "$installer" /S; echo "install: $?"
wineserver -w
pf="$WINEPREFIX/drive_c/Program Files/Orvane Setup Tool"
ls "$pf" | sed 's/^/installed: /'
find "$WINEPREFIX/drive_c" -name 'Orvane Setup Tool.lnk' | sed 's/^/shortcut: /'
# The installed korvoctl keeps its log in the user's folder, not beside it.
(cd "$pf" && wine ./korvoctl.exe --log discover --timeout 200 >/dev/null 2>&1)
find "$WINEPREFIX/drive_c" -path '*KorvoIPSetup/log/connectlog_*.log' | sed 's/^/log: /'
# A copy from the zip keeps its log beside itself.
mkdir -p "$work/copy" && (cd "$work/copy" && unzip -q "$zip")
copy=$(ls -d "$work"/copy/KorvoIPSetup-*)
(cd "$copy" && wine ./korvoctl.exe --log discover --timeout 200 >/dev/null 2>&1)
ls "$copy"/log/connectlog_*.log 2>/dev/null | sed 's/^/copy log: /'
wine "$pf/Uninstall.exe" /S; echo "uninstall: $?"
wineserver -w
[ -e "$pf" ] && ls -A "$pf" | sed 's/^/left: /'
wineserver -k 2>/dev/null
exit 0
EOF
if [ -z "$installer" ]; then
    fail "no installer in $windows/packages"
else
    unshare --net bash "$work/installer.sh" "$installer" "$work/installer" "$zip" >"$work/installer.out" 2>&1
    out=$work/installer.out
    if grep -qx 'install: 0' "$out" && grep -qx 'installed: KorvoIPSetup.exe' "$out" &&
        grep -qx 'installed: LICENSE.txt' "$out" && ! grep -qx 'installed: portable' "$out" &&
        grep -q '^shortcut: ' "$out"; then
        pass "the installer runs silently under wine64: programs, licence and Start-menu entry, no portable marker"
    else
        fail "the silent installation"; cat "$out"
    fi
    if grep -q '^log: .*/AppData/Local/KorvoIPSetup/log/connectlog_' "$out" && ! grep -q '^log: .*/Program Files/' "$out" &&
        grep -q '^copy log: .*/copy/KorvoIPSetup-[^/]*/log/connectlog_' "$out"; then
        pass "installed, korvoctl.exe logs into %LOCALAPPDATA%; the zip's copy (portable marker) beside itself"
    else
        fail "where the installed and the portable korvoctl.exe keep their log"; grep 'log: ' "$out"
    fi
    if grep -qx 'uninstall: 0' "$out" && ! grep -q '^left: ' "$out"; then
        pass "the silent uninstall leaves nothing in Program Files"
    else
        fail "the silent uninstall"; grep -e '^left: ' -e '^uninstall' "$out"
    fi
fi

echo "$failures failures"
[ "$failures" = 0 ]
