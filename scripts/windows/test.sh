#!/usr/bin/env bash
# Runs the Windows test programs of build-windows (scripts/windows/build.sh)
# under Wine, in a private network namespace of their own with only the
# loopback card: nothing they send can leave this machine.
#   scripts/windows/test.sh [ctest arguments...]
# Not run under Wine, each with its reason:
#   e2e_korvoctl and every other korvoctl end-to-end test (e2e_korvoctl_*):
#     their harness starts korvoctl directly in the tool namespace;
#     scripts/windows/e2e.sh runs their scripts with korvoctl.exe under Wine
#     instead.
#   test_app_shell, cases terminationSignalIsCloseRequest and
#     signalBeforeMainWindowIsKept: signals are the POSIX close requests; on
#     Windows a console event takes their place, which reaches only a process
#     with a console of its own (compiled on Linux only).
#   test_single_instance, case raiseRequestBringsForwardMainWindow, and
#     test_app_shell, case laterLaunchRaisesRunningMainWindow: on Windows a
#     later launch finds the holder's window through the window system (by
#     the holder's process) and raises it itself; the holder answers no
#     requests (compiled on Linux only; test_single_instance's
#     lockNameHoldsUserSid, holderPublishesProcessId and holderWindowLookup
#     test the Windows way).
#   test_single_instance, case singleInstanceIgnoresOtherUsers: starts a
#     process as another user with fork and setuid (compiled on Linux only).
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
    # One Wine server for the whole run. By default it ends a few seconds
    # after its last program; a test program started just as it ends can
    # fail at once without a word (seen once in CI: 0.01 s, no output).
    # -p keeps it until the wineserver -k below.
    wineserver -p
    # The first start makes the Wine folder; later starts take a second.
    wineboot --init >/dev/null 2>&1 || true
    # Without a display Wine makes no windows at all; its null graphics
    # driver makes them without one (the single-instance window lookup).
    # The desktop takes its driver when it starts: after a change the Wine
    # server starts over, and its service programs start again here (started
    # by a test program they would keep its output open).
    graphics=$(wine reg query "HKCU\\Software\\Wine\\Drivers" /v Graphics 2>/dev/null || true)
    case $graphics in
    *REG_SZ*null*) ;;
    *)
        wine reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d null /f >/dev/null 2>&1 || true
        wineserver -k 2>/dev/null || true
        wineserver -w
        wineserver -p
        wineboot >/dev/null 2>&1 || true
        ;;
    esac
    status=0
    bash "$1/scripts/run-ctest.sh" "$2" --output-on-failure -E "^e2e_korvoctl" \
        "${@:3}" || status=$?
    wineserver -k 2>/dev/null || true
    exit $status
' bash "$here" "$build" "$@"
