#!/usr/bin/env bash
# Runs CTest in a build folder and accounts for every test that did not run.
#   scripts/run-ctest.sh BUILD_DIR [ctest arguments...]
# A test that could not run on this machine (no network namespaces, no root,
# ...) is reported by CTest as skipped. When CI is set (and not "false" or
# "0") such a run fails, naming the tests; otherwise it passes as far as the
# tests go and prints each skipped test with its reason. With
# KORVO_SKIP_SUMMARY=FILE those lines are also appended to FILE, for a summary
# at the end of a longer run (scripts/test-all.sh).
set -uo pipefail

dir=$1
shift

in_ci() {
    [ -n "${CI:-}" ] && [ "$CI" != false ] && [ "$CI" != 0 ]
}

out=$(mktemp)
trap 'rm -f "$out"' EXIT
ctest --test-dir "$dir" "$@" 2>&1 | tee "$out"
status=${PIPESTATUS[0]}

# CTest ends its output with "The following tests did not run:" and one line
# per test: "<tab> 12 - name (Skipped)" (or "(Disabled)", "(Not Run)").
mapfile -t not_run < <(awk '/^The following tests did not run:/ { on = 1; next }
    on && /^[[:space:]]+[0-9]+ - / { sub(/^[[:space:]]+[0-9]+ - /, ""); print; next }
    on { on = 0 }' "$out")
# The reason each program printed ("could not run", "skipped:") is in the
# log of the last run; a program of which only some tests could not run
# passes outside CI but names them there too.
log=$dir/Testing/Temporary/LastTest.log
if [ -f "$log" ]; then
    while IFS= read -r name; do
        listed=no
        for entry in "${not_run[@]}"; do
            [ "${entry%% (*}" = "$name" ] && listed=yes
        done
        [ "$listed" = yes ] || not_run+=("$name (some of its tests skipped)")
    done < <(awk '/^[0-9]+\/[0-9]+ Test: / { current = $3; next }
        /could not run \(skipped\)/ && current != "" { print current }' "$log" | sort -u)
fi
if [ ${#not_run[@]} -eq 0 ]; then
    exit "$status"
fi

reasons() {
    local name=$1
    [ -f "$log" ] || return 0
    awk -v name="$name" '
        /^[0-9]+\/[0-9]+ Test: / { current = $3; next }
        current == name && /could not run|skipped:|SKIP/ { print "      " $0 }' "$log" | sort -u | head -n 5
}

if in_ci; then
    echo "run-ctest: FAILED in CI: ${#not_run[@]} test(s) in $dir did not run:" >&2
else
    echo "run-ctest: ${#not_run[@]} test(s) in $dir did not run (skipped outside CI):"
fi
for entry in "${not_run[@]}"; do
    name=${entry%% (*}
    line="  $entry"$'\n'"$(reasons "$name")"
    if in_ci; then
        printf '%s\n' "$line" >&2
    else
        printf '%s\n' "$line"
        if [ -n "${KORVO_SKIP_SUMMARY:-}" ]; then
            printf '%s: %s\n' "$dir" "$line" >>"$KORVO_SKIP_SUMMARY"
        fi
    fi
done
if in_ci; then
    exit 1
fi
exit "$status"
