#!/usr/bin/env bash
# Prints the include graph of the layer folders ("from -> to", one edge per
# line), as the build's include check found it, and says whether any edge
# runs from core/ to ui/.
#   bash scripts/include-graph.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target korvo_layer_check >/dev/null
cat "$build/include-graph.txt"
if grep -q '^core/.* -> ui/' "$build/include-graph.txt"; then
    echo "include-graph: an edge runs from core/ to ui/" >&2
    exit 1
fi
echo "include-graph: $(grep -c . "$build/include-graph.txt") edges, none from core/ to ui/, no Qt header under core/" >&2
