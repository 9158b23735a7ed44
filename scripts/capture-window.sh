#!/usr/bin/env bash
# Runs the window tool on the current X display, waits for its main window,
# lets it settle, saves a picture of it and closes the tool. Used under Xvfb
# by scripts/screenshots.sh and scripts/demo.sh.
#
#   capture-window.sh PROGRAM SHOT.png SETTLE_SECONDS
#
# Exits non-zero when the tool ends during start-up or no main window
# appears within 10 s.
set -u
program=$1
shot=$2
settle=$3
"$program" &
pid=$!
window=""
for _ in $(seq 1 100); do
    # The main window is the program's 1024-pixel-wide top-level window.
    window=$(xwininfo -root -tree 2>/dev/null |
        awk '/\("KorvoIPSetup" "KorvoIPSetup"\)/ && / 1024x/ {print $1; exit}')
    [ -n "$window" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "capture-window.sh: the tool ended during start-up (another instance running?)" >&2
        wait "$pid"
        exit 1
    fi
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "capture-window.sh: no main window appeared" >&2
    kill -TERM "$pid"
    wait "$pid"
    exit 1
fi
sleep "$settle"
import -window "$window" "$shot"
kill -TERM "$pid"
wait "$pid"
