#!/usr/bin/env bash
# Tries the real protocol without devices: devsim plays a fleet of cameras
# and controllers in a private device network namespace, the window tool runs
# in a private tool namespace with simulation off (DebugUdpFlg=0), so its
# broadcast reaches devsim and nothing else (scripts/netns.sh). The
# namespaces are removed when the tool ends.
#
# On the user's display ($DISPLAY) the tool opens there; close it to end the
# demo. Without a display it runs on a virtual X server (Xvfb), a screenshot
# of the main window is saved to build/screenshots/demo.png and the tool is
# closed.
#
# Needs root (network namespaces), as the end-to-end tests. The tool runs
# from a temporary copy of the program folder with its own settings file;
# build/bin/KorvoIPSetup.ini is not touched. Options are passed to devsim,
# e.g. scripts/demo.sh --count-cameras 20 --count-controllers 2.
#
# BUILD_DIR chooses another build folder than build/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

if [ "$(id -u)" -ne 0 ]; then
    echo "demo.sh: needs root for the private network namespaces (try: sudo --preserve-env=DISPLAY,XAUTHORITY bash $0)" >&2
    exit 1
fi

bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target KorvoIPSetup devsim -j"$(nproc 2>/dev/null || echo 2)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/bin/KorvoIPSetup" "$work/"
# Simulation off: the tool broadcasts its inquiry, devsim answers.
printf '[DebugUdp]\r\nDebugUdpFlg=0\r\n' > "$work/KorvoIPSetup.ini"
devsim=("$PWD/$build/tools/devsim/devsim" "$@")
program=$work/KorvoIPSetup

if [ -n "${DISPLAY:-}" ]; then
    echo "demo.sh: devsim in the device namespace, the tool in the tool namespace; close the tool to end"
    echo "demo.sh: the tool's connection log is written to $work/log/ (removed at the end)"
    status=0
    bash scripts/netns.sh run --wait-udp 52380 -- "${devsim[@]}" -- "$program" || status=$?
    echo "demo.sh: the tool ended with status $status; namespaces removed"
    exit "$status"
fi

# No display: Xvfb in the tool namespace, a screenshot of the main window
# once the start-up inquiry has been answered, then a close request.
shot_dir=$PWD/$build/screenshots
mkdir -p "$shot_dir"
shot=$shot_dir/demo.png
rm -f "$shot"
echo "demo.sh: no display; running devsim and the tool under Xvfb in private namespaces"
status=0
bash scripts/netns.sh run --wait-udp 52380 -- "${devsim[@]}" -- \
    xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/capture-window.sh "$program" "$shot" 3 || status=$?
if [ -f "$shot" ]; then
    echo "demo.sh: screenshot saved to $shot"
fi
echo "demo.sh: the tool ended with status $status; namespaces removed"
exit "$status"
