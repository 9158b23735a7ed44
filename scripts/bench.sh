#!/usr/bin/env bash
# Benchmarks of the UDP path (timing programs, not tests).
#   (a) burst absorption: devsim answers one network inquiry for 255 devices
#       at once; the time from the inquiry to the last reply stored, every
#       reply analysed and stored. Runs in private network namespaces
#       (scripts/netns.sh; needs root).
#   (b) analysis throughput on one thread beside a bare receive loop over the
#       same datagrams (loopback only), and their ratio.
#   (c) discovery under a junk flood: devsim with 112 cameras and 5
#       controllers, a junk sender in the device namespace at 0, 5,000 and
#       20,000 datagrams per second; the real receive path (client, analysis,
#       data store, connection log, an owner thread merging) beside a bare
#       receive loop with the same socket options, in the same run; devices
#       found by each. Private network namespaces (needs root).
#   (d) the editable grid filling, sorting by IP address and painting 112
#       camera rows beside a bare QTreeWidget (offscreen), and their ratio.
#   (e) the same for the Camera page, its rows added as the main window
#       adds them, beside a bare QTreeWidget, and their ratio.
#   (f) soak: the main window refreshing devsim's fleet (112 cameras, 5
#       controllers) SOAK_REFRESHES times, then reading a camera table
#       SOAK_READS times; resident memory, open files and threads after the
#       first 10 rounds and after the last, side by side (must not grow by
#       more than 5 %); Qt's thread pool is started full before the first
#       sample. Private network namespaces (needs root).
#   (g) the site check (korvoctl check: one discovery, every table in one
#       pass) beside one discovery and five table reads one after the other,
#       alternating SITE_ROUNDS times; medians and the median ratio with its
#       spread (scripts/bench-site.sh). Private network namespaces.
#   (h) the site file: opening one of 20 visits and 10,000 journal rows and
#       reading its summary and visits (as the window's title and Site
#       details do), and its whole journal; medians of 20 rounds.
#   (i) commissioning: korvoctl commission of a plan that renames and
#       readdresses every device of devsim's full site (112 cameras, 5
#       controllers) and rewrites every controller's table, beside today's
#       way (korvoctl apply, then five table writes one after another),
#       devsim started afresh before each run, alternating
#       COMMISSION_ROUNDS times; medians, the ratios commissioning / today's
#       way (at most 0.35) and commissioning / (settings exchange + one table
#       write) (at most 1.3) with their spread (scripts/bench-commission.sh).
#       Private network namespaces.
#   (j) the journal's cost: korvoctl apply of 112 settings and a 112-row
#       table write with --site-file beside the same without, alternating
#       JOURNAL_ROUNDS times; medians with their spread and the median ratio
#       (must stay within 1 %) (scripts/bench-journal.sh). Private network
#       namespaces.
# Usage: scripts/bench.sh [build-dir]   (default: build; built if needed)
# Environment: ROUNDS (burst rounds, default 20), CYCLES (analysis cycles,
# default 40), RATES (junk rates of (c), default 0,5000,20000), FLOOD_SECONDS
# (flood after the inquiry, default 2), GRID_ROUNDS (grid rounds of (d),
# default 300), SOAK_REFRESHES (default 1000), SOAK_READS (default 200), SITE_ROUNDS (default 7),
# COMMISSION_ROUNDS (default 5), JOURNAL_ROUNDS (default 7), JOBS
# (build jobs, default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build}
rounds=${ROUNDS:-20}
cycles=${CYCLES:-40}
grid_rounds=${GRID_ROUNDS:-300}
rates=${RATES:-0,5000,20000}
flood_seconds=${FLOOD_SECONDS:-2}
jobs=${JOBS:-2}
soak_refreshes=${SOAK_REFRESHES:-1000}
soak_reads=${SOAK_READS:-200}
site_rounds=${SITE_ROUNDS:-7}
commission_rounds=${COMMISSION_ROUNDS:-5}

if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$dir" -j"$jobs" --target udp_bench devsim grid_bench page_bench soak_bench korvoctl site_file_bench >/dev/null

bench=$(realpath "$dir/tools/bench/udp_bench")
devsim=$(realpath "$dir/tools/devsim/devsim")

echo "== (a) burst absorption: 250 cameras + 5 controllers answer at once =="
bash scripts/netns.sh run --wait-udp 52380 -- "$devsim" --count-cameras 250 --count-controllers 5 -- \
    "$bench" burst --devices 255 --rounds "$rounds"
echo "-- the same with the connection log written for every datagram --"
bash scripts/netns.sh run --wait-udp 52380 -- "$devsim" --count-cameras 250 --count-controllers 5 -- \
    "$bench" burst --devices 255 --rounds "$rounds" --connection-log
# The connection log lands beside the program; it is not kept.
rm -rf "$(dirname "$bench")/log"

echo "== (b) analysis throughput beside a bare receive loop (loopback) =="
"$bench" analysis --cycles "$cycles"

echo "== (c) discovery under a junk flood: 112 cameras + 5 controllers, real path beside a bare loop =="
bash scripts/netns.sh run --wait-udp 52380 -- "$devsim" --count-cameras 112 --count-controllers 5 -- \
    "$bench" flood --devices 117 --rates "$rates" --seconds "$flood_seconds"
rm -rf "$(dirname "$bench")/log"

echo "== (d) editable grid beside a bare QTreeWidget (offscreen) =="
QT_QPA_PLATFORM=offscreen "$dir/tools/bench/grid_bench" --rounds "$grid_rounds"

echo "== (e) the Camera page (112 rows as the main window adds them, sorted by IP address) beside a bare QTreeWidget =="
QT_QPA_PLATFORM=offscreen "$dir/tools/bench/page_bench" --rounds "$grid_rounds"

echo "== (f) soak: the window tool refreshing 112 cameras $soak_refreshes times, reading a table $soak_reads times =="
bash scripts/netns.sh run --wait-udp 52380 -- "$devsim" --count-cameras 112 --count-controllers 5 -- \
    env QT_QPA_PLATFORM=offscreen "$(realpath "$dir/tools/bench/soak_bench")" \
    --refreshes "$soak_refreshes" --reads "$soak_reads"

echo "== (g) korvoctl check beside a discovery and five table reads (112 cameras, 5 controllers) =="
bash scripts/netns.sh run --wait-udp 52380 -- "$devsim" --count-cameras 112 --count-controllers 5 -- \
    bash scripts/bench-site.sh "$(realpath "$dir/tools/korvoctl/korvoctl")" "$site_rounds"

echo "== (h) the site file: 20 visits, 10,000 changes, opened and summarised =="
"$dir/tools/bench/site_file_bench" --visits 20 --changes 10000 --rounds 20

echo "== (i) commissioning the full site from its plan beside apply and five table writes (112 cameras, 5 controllers) =="
bash scripts/netns.sh run -- -- bash scripts/bench-commission.sh "$(realpath "$dir/tools/korvoctl/korvoctl")" "$devsim" \
    "$commission_rounds"
echo "== (j) the journal's cost: apply of 112 settings, a 112-row table write, with and without --site-file =="
bash scripts/netns.sh run --wait-udp 52380 -- "$devsim" --count-cameras 112 --count-controllers 5 -- \
    bash scripts/bench-journal.sh "$(realpath "$dir/tools/korvoctl/korvoctl")" "$journal_rounds"
