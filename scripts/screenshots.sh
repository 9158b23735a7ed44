#!/usr/bin/env bash
# Screenshots of the main window with simulated devices, in English and in
# Chinese, saved as build/screenshots/mainwindow-en.png and
# mainwindow-cn.png (not committed), and on 1280 x 600 and 1366 x 768
# screens as mainwindow-<size>-<language>.png; then the Camera and Controller pages
# with rows in several states (conflict, read-only, check failure, setting
# succeeded, setting failed, an open editor), saved as
# build/screenshots/camera-page-<language>.png and
# controller-page-<language>.png by tools/shots (list_page_shots); then the
# Camera Table page with a loaded table, the Name filter in use, an open
# choice list, the IP address filter, the copy dialog and the Auto assign
# dialog (camtable-loaded/-filter/-choices/-ipfilter/-copy/-assign-
# <language>.png, from camtable_screens); the list filter in use, Rename
# ticked rows and a refused pattern (list-filter-, rename-, rename-refused-
# <language>.png, from list_filter_screens); the edited rows: an unticked
# edit's mark and a refused row's tool tip on the Camera Table page, an
# unanswered row's tool tip on the Camera page (edited-table-unticked-,
# edited-table-refused-, edited-camera-no-answer-<language>.png, from
# edited_rows_screens); the handover report's pages, printed by Chromium
# and by Qt's PDF writer (report-<language>-<paper>-<writer>-<page>.png,
# from test_site_report_pdf); last the open Network menu with
# two cards (network-menu-en.png, network-menu-cn.png), taken by the
# e2e_network_card test in private network namespaces (needs root; without
# it the step says so and the other pictures stay).
#
# Each language runs in a temporary copy of the program folder with its own
# settings file (Language=en or cn, DebugUdpFlg=1), on a virtual X server
# (Xvfb); the tool is closed with SIGTERM (a close request) afterwards.
#
# BUILD_DIR chooses another build folder than build/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target KorvoIPSetup list_page_shots camtable_screens simulation_screens list_filter_screens edited_rows_screens site_file_screens undo_screens commission_screens site_findings_screens test_site_report_pdf e2e_network_card devsim -j"$(nproc 2>/dev/null || echo 2)"

shot_dir=$PWD/$build/screenshots
mkdir -p "$shot_dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT


status=0
# main_window_shot LANGUAGE SCREEN FILE: the tool on an X server of that
# screen size, simulated devices listed.
main_window_shot() {
    local language=$1 screen=$2 shot=$3
    local folder=$work/$language
    mkdir -p "$folder"
    cp "$build/bin/KorvoIPSetup" "$folder/"
    printf '[Language]\r\nLanguage=%s\r\n[DebugUdp]\r\nDebugUdpFlg=1\r\n' "$language" > "$folder/KorvoIPSetup.ini"
    rm -f "$shot"
    if xvfb-run -a -s "-screen 0 ${screen}x24" bash scripts/capture-window.sh "$folder/KorvoIPSetup" "$shot" 2 &&
        [ -f "$shot" ]; then
        echo "screenshots.sh: $shot"
    else
        echo "screenshots.sh: no $screen screenshot for Language=$language" >&2
        status=1
    fi
}
for language in en cn; do
    main_window_shot "$language" 1280x800 "$shot_dir/mainwindow-$language.png"
    # Small screens: the window fits the screen (less an assumed frame),
    # every control on it.
    for screen in 1280x600 1366x768; do
        main_window_shot "$language" "$screen" "$shot_dir/mainwindow-$screen-$language.png"
    done
done
for language in en cn; do
    if ! xvfb-run -a -s "-screen 0 1280x800x24" "$build/tools/shots/list_page_shots" --language "$language" \
        --out "$shot_dir"; then
        echo "screenshots.sh: no list page screenshots for Language=$language" >&2
        status=1
    fi
done

for language in en cn; do
    if ! (cd "$work" && xvfb-run -a -s "-screen 0 1280x800x24" "$OLDPWD/$build/tests/ui/screens/camtable_screens" "$language" "$shot_dir"); then
        echo "screenshots.sh: Camera Table pictures incomplete for Language=$language" >&2
        status=1
    fi
done

for language in en cn; do
    if ! (cd "$work" && xvfb-run -a -s "-screen 0 1280x800x24" "$OLDPWD/$build/tests/ui/screens/list_filter_screens" "$language" "$shot_dir"); then
        echo "screenshots.sh: filter and Rename pictures incomplete for Language=$language" >&2
        status=1
    fi
done

for language in en cn; do
    if ! (cd "$work" && xvfb-run -a -s "-screen 0 1280x800x24" "$OLDPWD/$build/tests/ui/screens/edited_rows_screens" "$language" "$shot_dir"); then
        echo "screenshots.sh: edited rows pictures incomplete for Language=$language" >&2
        status=1
    fi
done

for language in en cn; do
    if ! (cd "$work" && xvfb-run -a -s "-screen 0 1280x800x24" "$OLDPWD/$build/tests/ui/screens/site_file_screens" "$language" "$shot_dir"); then
        echo "screenshots.sh: site file pictures incomplete for Language=$language" >&2
        status=1
    fi
    if ! (cd "$work" && xvfb-run -a -s "-screen 0 1280x800x24" "$OLDPWD/$build/tests/ui/screens/site_findings_screens" "$language" "$shot_dir"); then
        echo "screenshots.sh: grouped findings and compare pictures incomplete for Language=$language" >&2
        status=1
    fi
done

# Edit > Undo last change: the message with no site open, the question
# about a device changed since, the question before undoing and the result
# (undo-no-site-, undo-changed-since-, undo-ask-, undo-result-<language>.png,
# from undo_screens; the simulated camera does not answer settings, so the
# result says so).
for language in en cn; do
    if ! (cd "$work" && xvfb-run -a -s "-screen 0 1280x800x24" "$OLDPWD/$build/tests/ui/screens/undo_screens" "$language" "$shot_dir"); then
        echo "screenshots.sh: undo pictures incomplete for Language=$language" >&2
        status=1
    fi
done

# File > Import on the Camera and Controller pages and the Commission from
# plan dialog (import-camera-, import-controller-, commission-,
# commission-filter-<language>.png, from commission_screens).
for language in en cn; do
    if ! (cd "$work" && xvfb-run -a -s "-screen 0 1280x800x24" "$OLDPWD/$build/tests/ui/screens/commission_screens" "$language" "$shot_dir"); then
        echo "screenshots.sh: Import and Commission pictures incomplete for Language=$language" >&2
        status=1
    fi
done

# The handover report's pages as printed by Chromium and by Qt's PDF writer
# (the window's PDF), A4 and Letter, both languages: the PDF test keeps its
# files, each page a picture (report-<language>-<paper>-<writer>-<page>.png).
rm -rf "$shot_dir/report-pages"
if KORVO_REPORT_PAGES=$shot_dir/report-pages QT_QPA_PLATFORM=offscreen "$build/tests/ui/site/test_site_report_pdf" >"$work/report.log" 2>&1; then
    for pdf in "$shot_dir"/report-pages/*.pdf; do
        pdftoppm -png -r 60 "$pdf" "$shot_dir/$(basename "$pdf" .pdf)"
    done
    echo "screenshots.sh: $shot_dir/report-*.png"
else
    cat "$work/report.log" >&2
    echo "screenshots.sh: no pictures of the report's pages" >&2
    status=1
fi

# Simulation as the window says it: the title (drawn by twm, when installed;
# its core fonts show no Chinese title), the status bar's pane and the
# Network menu's switch (simulation-<language>.png, simulation-menu-<language>.png).
for language in en cn; do
    wm=""
    command -v twm >/dev/null && wm="twm >/dev/null 2>&1 & sleep 2;"
    if ! (cd "$work" && xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$wm \"\$0\" $language \"\$1\"" \
        "$OLDPWD/$build/tests/ui/screens/simulation_screens" "$shot_dir"); then
        echo "screenshots.sh: simulation pictures incomplete for Language=$language" >&2
        status=1
    fi
done

# The Network menu lists the machine's cards; two private ones (ktool,
# ktool2) make a picture that does not show this host's own.
rm -f "$shot_dir"/network-menu-*.png
netns_status=0
KORVO_SCREENSHOT_DIR=$shot_dir QT_QPA_PLATFORM=offscreen \
    bash scripts/netns.sh run --second-card -- -- "$build/tests/e2e/e2e_network_card" >"$work/network.log" 2>&1 ||
    netns_status=$?
if [ "$netns_status" -eq 77 ]; then
    echo "screenshots.sh: no Network menu pictures: private network namespaces need root" >&2
elif [ "$netns_status" -ne 0 ] || [ ! -f "$shot_dir/network-menu-en.png" ] || [ ! -f "$shot_dir/network-menu-cn.png" ]; then
    cat "$work/network.log" >&2
    echo "screenshots.sh: Network menu pictures incomplete" >&2
    status=1
else
    echo "screenshots.sh: $shot_dir/network-menu-en.png, network-menu-cn.png"
fi
exit "$status"
