#!/usr/bin/env bash
# Installs the built Debian package on this machine, checks what it put
# where, runs the installed programs, and removes the package again (also
# when a check fails).
#
#   test_package.sh PACKAGE_BUILD_FOLDER     (the folder of scripts/package.sh)
#
# - files: the three programs, the
#   manual pages, the desktop entry and its icons; dependencies recorded;
# - korvoctl --help, and korvoctl discover against the installed
#   korvo-devsim in private network namespaces (scripts/netns.sh);
# - the installed KorvoIPSetup, started from /usr/bin in a private network
#   namespace against korvo-devsim, keeps its settings and connection log in
#   the user's XDG folders, names them in its log, and ends on SIGTERM.
# Needs root; without it exits 77 (skipped), or 1 (failed) when CI is set.
set -euo pipefail
# grep for a pattern in what a pipe brings, read to its end: grep -q stops at
# the first match, and the writer then dies of SIGPIPE, which pipefail turns
# into a failure whenever it had more to write.
has() { grep "$@" >/dev/null; }
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
netns=$root/scripts/netns.sh

[ $# -eq 1 ] || { echo "usage: $0 PACKAGE_BUILD_FOLDER" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then
    if [ -n "${CI:-}" ] && [ "${CI}" != false ] && [ "${CI}" != 0 ]; then
        echo "test_package: could not run in CI: installing a package needs root" >&2
        exit 1
    fi
    echo "test_package: skipped: installing a package needs root" >&2
    exit 77
fi
# The korvoctl and window tool checks run in private network namespaces; a
# machine without them cannot run this test (netns.sh says why, and fails it
# in CI).
bash "$netns" check >/dev/null || exit $?
shopt -s nullglob
debs=("$1"/korvoipsetup_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "test_package: expected one korvoipsetup_*.deb in $1 (run scripts/package.sh)" >&2; exit 1; }
deb=$(cd "$(dirname "${debs[0]}")" && pwd)/$(basename "${debs[0]}")

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

work=$(mktemp -d)
# What a faulty tool could leave beside the installed program; removed at
# the end unless it was there before.
strays=()
for stray in /usr/bin/log /usr/bin/KorvoIPSetup.ini; do
    [ -e "$stray" ] || strays+=("$stray")
done
cleanup() {
    local status=$?
    dpkg -r korvoipsetup >/dev/null 2>&1 || true
    [ ${#strays[@]} -eq 0 ] || rm -rf "${strays[@]}"
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

if dpkg-query -W -f='${Status}' korvoipsetup 2>/dev/null | has "install ok installed"; then
    echo "test_package: korvoipsetup is installed already; it is replaced by the built package and removed afterwards"
fi

# Install (apt resolves the dependencies the package names).
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; echo "FAIL: the package does not install" >&2; exit 1; }
pass "installed $(basename "$deb")"

# Files.
expected=(
    /usr/bin/KorvoIPSetup
    /usr/bin/korvo-devsim
    /usr/bin/korvoctl
    /usr/share/man/man1/korvo-devsim.1.gz
    /usr/share/man/man1/korvoctl.1.gz
    /usr/share/applications/korvoipsetup.desktop
)
for size in 16 32 48 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/korvoipsetup.png")
done
listed=$(dpkg -L korvoipsetup)
for file in "${expected[@]}"; do
    if ! grep -qx "$file" <<<"$listed"; then
        fail "the package does not list $file"
    elif [ ! -s "$file" ]; then
        fail "$file is missing or empty"
    fi
done
for program in /usr/bin/KorvoIPSetup /usr/bin/korvo-devsim /usr/bin/korvoctl; do
    [ -x "$program" ] || fail "$program is not executable"
    file -b "$program" | has "ELF.*stripped" || fail "$program is no stripped ELF program"
done
for size in 16 32 48 128 256; do
    png=/usr/share/icons/hicolor/${size}x${size}/apps/korvoipsetup.png
    file -b "$png" | has "PNG image data, $size x $size" || fail "$png is not a ${size}x${size} PNG"
done
desktop=/usr/share/applications/korvoipsetup.desktop
grep -qx "Exec=KorvoIPSetup" "$desktop" || fail "the desktop entry does not start KorvoIPSetup"
grep -qx "Icon=korvoipsetup" "$desktop" || fail "the desktop entry does not name the icon"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
fi
zcat /usr/share/man/man1/korvo-devsim.1.gz | has '^\.TH KORVO-DEVSIM 1' || fail "korvo-devsim.1.gz is no manual page"
depends=$(dpkg-query -W -f='${Depends}' korvoipsetup)
for library in libc6 libqt6widgets6 qt6-translations-l10n; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ "$failures" -eq 0 ] && pass "files, icons, manual pages, desktop entry, dependencies ($depends)"

# The emulator runs under its installed name.
korvo-devsim --help | has "^Usage: devsim" || fail "korvo-devsim --help"

# korvoctl.
if korvoctl --help >"$work/help.txt" 2>&1; then
    pass "korvoctl --help"
else
    fail "korvoctl --help ended with an error"; cat "$work/help.txt" >&2
fi
zcat /usr/share/man/man1/korvoctl.1.gz | has '^\.TH KORVOCTL 1' || fail "korvoctl.1.gz is no manual page"
# 3 cameras and 2 controllers in the device namespace; korvoctl in the
# tool namespace.
status=0
bash "$netns" run --wait-udp 52380 -- korvo-devsim --count-cameras 3 --count-controllers 2 -- \
    korvoctl discover --format csv >"$work/discover.txt" 2>"$work/discover.err" || status=$?
found=$(grep -ciE '02-4B-56-0[01]-00-0[1-3]' "$work/discover.txt" || true)
if [ "$status" -eq 0 ] && [ "$found" -eq 5 ]; then
    pass "korvoctl discover found the 5 devices of korvo-devsim"
else
    fail "korvoctl discover (status $status) found $found of 5 devices"
    cat "$work/discover.txt" "$work/discover.err" >&2
fi

# The installed window tool uses the user's folders. Two runs against the
# installed korvo-devsim in private namespaces, each with its own settings
# file under XDG_CONFIG_HOME: simulation off, so the tool's inquiry reaches
# devsim and its answers are logged; simulation on, so devsim receives
# nothing. The difference shows that the settings file was read there.
cat >"$work/tool.sh" <<'TOOL'
#!/usr/bin/env bash
# In the tool namespace: start the installed tool, wait until its log holds
# the pattern, a little longer, then close it with SIGTERM.
set -u
state=$1 pattern=$2
QT_QPA_PLATFORM=offscreen /usr/bin/KorvoIPSetup &
pid=$!
for _ in $(seq 1 150); do
    if cat "$state"/KorvoIPSetup/log/connectlog_*.log 2>/dev/null | has -F "$pattern"; then
        break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
sleep 0.5
kill -TERM "$pid" 2>/dev/null
wait "$pid"
TOOL
# run_tool NAME DEBUGUDPFLG PATTERN: sets config, state, log, out, status.
run_tool() {
    local name=$1 flag=$2 pattern=$3
    config=$work/$name/config
    state=$work/$name/state
    out=$work/$name/out.txt
    mkdir -p "$config/KorvoIPSetup" "$work/$name/home"
    printf '[DebugUdp]\r\nDebugUdpFlg=%s\r\n' "$flag" >"$config/KorvoIPSetup/KorvoIPSetup.ini"
    status=0
    (
        cd "$work/$name"
        env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$work/$name/home" XDG_CONFIG_HOME="$config" \
            XDG_STATE_HOME="$state" \
            bash "$netns" run --wait-udp 52380 -- korvo-devsim --count-cameras 3 --count-controllers 2 -- \
            bash "$work/tool.sh" "$state" "$pattern"
    ) >"$out" 2>&1 || status=$?
    local logs=("$state"/KorvoIPSetup/log/connectlog_*.log)
    log=""
    [ ${#logs[@]} -eq 0 ] || log=$(cat "${logs[@]}")
    if [ "$status" -ne 0 ]; then
        fail "$name: the installed KorvoIPSetup ended with status $status"; cat "$out" >&2
    fi
    if [ -z "$log" ]; then
        fail "$name: no connection log under $state/KorvoIPSetup/log/"; cat "$out" >&2
        return
    fi
    head -n 2 <<<"$log" | tail -n 1 | has -x $'Success!!\r' || fail "$name: the log does not begin with Success!!"
    grep -qF "Settings file: $config/KorvoIPSetup/KorvoIPSetup.ini; log folder: $state/KorvoIPSetup/log/" <<<"$log" ||
        fail "$name: the log does not name the settings file and the log folder"
    [ -z "$(ls -A "$work/$name/home")" ] || fail "$name: the tool wrote into HOME although XDG folders were given"
}
before=$failures
run_tool network 0 "[RECIEVE]"
grep -q '^\[RECIEVE\]' <<<"$log" || fail "simulation off: no answer of korvo-devsim logged"
grep -q '^devsim: [1-9][0-9]* datagrams received' "$out" || fail "simulation off: korvo-devsim received nothing"
run_tool simulation 1 "[SND/NETINQ]"
grep -q '^\[SND/NETINQ\]' <<<"$log" || fail "simulation on: no inquiry logged"
grep -q '^\[RECIEVE\]' <<<"$log" && fail "simulation on: datagrams were received"
grep -q '^devsim: 0 datagrams received' "$out" || fail "simulation on (DebugUdpFlg=1 from the XDG settings file): korvo-devsim received a datagram"
[ "$failures" -eq "$before" ] && pass "the installed KorvoIPSetup keeps its settings and log in the XDG folders"
[ ! -e /usr/bin/log ] || fail "the installed KorvoIPSetup made /usr/bin/log"
[ ! -e /usr/bin/KorvoIPSetup.ini ] || fail "the installed KorvoIPSetup made /usr/bin/KorvoIPSetup.ini"

# Removal.
dpkg -r korvoipsetup >/dev/null || fail "dpkg -r korvoipsetup"
for file in "${expected[@]}"; do
    [ ! -e "$file" ] || fail "$file is left after removal"
done

if [ "$failures" -ne 0 ]; then
    echo "test_package: $failures check(s) failed" >&2
    exit 1
fi
echo "test_package: all checks passed"
