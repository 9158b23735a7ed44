#!/usr/bin/env bash
# Runs the Windows test programs of build-windows (scripts/windows/build.sh)
# under Wine, in a private network namespace of their own with only the
# loopback card: nothing they send can leave this machine.
#   scripts/windows/test.sh [ctest arguments...]
# Not run under Wine, each with its reason:
#   e2e_korvoctl, e2e_korvoctl_scripting: their harness starts korvoctl
#     directly in the tool namespace; scripts/windows/e2e.sh runs both
#     scripts with korvoctl.exe under Wine instead.
#   test_app_shell, cases terminationSignalIsCloseRequest and
#     signalBeforeMainWindowIsKept: signals are the POSIX close requests; on
#     Windows a console event takes their place, which reaches only a process
#     with a console of its own (compiled on Linux only).
#   test_app_shell, case raiseRequestOnlyForExactTitle: on Windows a later
#     launch raises the holder's window itself through the window system
#     (FindWindow), and the offscreen platform makes no system windows
#     (compiled on Linux only).
#   test_file_folders, case fileDialogsStartInAFolderTheToolMayWrite
#     row "installed, no documents folder": Windows always has its known
#     folder Documents (compiled on Linux only).
#   test_logfile, case SeriesKeepsTheFileOpenButWritesEveryEntryAtOnce: Wine
#     keeps a deleted file that is still open under its name (set in
#     tests/core/files/CMakeLists.txt).
# In CI (CI set) a test that reports "could not run" fails, as on Linux.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${KORVO_WINDOWS_BUILD:-build-windows}
[ -f "$build/CTestTestfile.cmake" ] || { echo "test.sh: no Windows build in $build (scripts/windows/build.sh)" >&2; exit 2; }
command -v wine >/dev/null || { echo "test.sh: wine is missing (apt-get install wine)" >&2; exit 2; }

qt=${KORVO_WINDOWS_QT:-$HOME/.cache/korvoipsetup-windows/qt-6.4.2-mingw64}
export WINEPATH="/usr/lib/gcc/x86_64-w64-mingw32/12-posix;/usr/x86_64-w64-mingw32/lib;$qt/bin"
# Wine hands no QT_* variable of ours to a Windows program; WINEQT_X reaches
# it as QT_X. Wine shows the Linux root as drive Z:. The window tests draw
# with the offscreen platform and the DejaVu fonts.
export WINEQT_PLUGIN_PATH="Z:$qt/plugins"
export WINEQT_QPA_PLATFORM=offscreen
export WINEQT_QPA_FONTDIR="Z:/usr/share/fonts/truetype/dejavu"
# Qt Test on Windows writes its report to the debugger unless told to use
# the standard streams; without this a failing window test says nothing.
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/korvoipsetup-windows/wine}
mkdir -p "$WINEPREFIX"

here=$PWD
exec unshare --net bash -c '
    set -uo pipefail
    ip link set lo up
    # The window test programs run only where this is set.
    export KORVO_PRIVATE_NETWORK=1
    # The first start makes the Wine folder; later starts take a second.
    wineboot --init >/dev/null 2>&1 || true
    status=0
    bash "$1/scripts/run-ctest.sh" "$2" --output-on-failure -E "^(e2e_korvoctl|e2e_korvoctl_scripting|e2e_korvoctl_hostile)$" \
        "${@:3}" || status=$?
    wineserver -k 2>/dev/null || true
    exit $status
' bash "$here" "$build" "$@"
