#!/usr/bin/env bash
# Checks the Windows installer and zip that scripts/windows/build.sh made,
# as files (no Windows needed):
#   - the installer script CPack generated (project.nsi, with its macros
#     expanded by makensis -PPO): a 64-bit installer; the exact netsh lines
#     for both programs, each result checked; uninstall removes only the
#     rules for the installed programs; every shortcut points at a file the
#     package installs; the licence page is ours; no stock branding;
#   - the zip: every import of every .exe and .dll resolves to a DLL in the
#     zip or to one Windows itself provides; the programs' manifest asks for
#     no elevation and long paths, and their icon is the resource Qt's window
#     class looks for; the portable marker, the licence and Qt's Chinese
#     translation (translations/qtbase_zh_CN.qm) are there.
#   scripts/windows/package-check.sh [BUILD]   (default build-windows)
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-windows}
case $build in /*) ;; *) build=$PWD/$build ;; esac
failures=0
pass() { echo "  ok: $*"; }
fail() { echo "  FAILED: $*"; failures=$((failures + 1)); }

nsi=$build/packages/_CPack_Packages/win64/NSIS/project.nsi
zip=$(ls "$build"/packages/KorvoIPSetup-*-windows-x64.zip 2>/dev/null | head -n 1)
[ -f "$nsi" ] || { echo "package-check: no $nsi (scripts/windows/build.sh)" >&2; exit 2; }
[ -n "$zip" ] || { echo "package-check: no zip in $build/packages" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- the installer script, macros expanded ----
(cd "$(dirname "$nsi")" && makensis -V1 -PPO project.nsi) >"$work/expanded.nsi" 2>"$work/ppo.err" ||
    { fail "makensis -PPO: $(cat "$work/ppo.err")"; }
script=$work/expanded.nsi
grep -q '^[[:space:]]*Target amd64-unicode' "$script" && pass "a 64-bit installer (Target amd64-unicode)" ||
    fail "no Target amd64-unicode"
grep -q 'InstallDir "\$PROGRAMFILES64\\Orvane Setup Tool"' "$script" && pass "installs into the 64-bit Program Files" ||
    fail "InstallDir: $(grep -m1 InstallDir "$script")"

# Each add rule is followed by Pop and a check of its result.
for pair in "Orvane Setup Tool|KorvoIPSetup.exe" "Orvane Setup Tool korvoctl|korvoctl.exe"; do
    name=${pair%|*} program=${pair#*|}
    add="nsExec::ExecToLog 'netsh advfirewall firewall add rule name=\"$name\" dir=in action=allow protocol=UDP program=\"\$INSTDIR\\$program\" enable=yes'"
    del="nsExec::ExecToLog 'netsh advfirewall firewall delete rule name=\"$name\" program=\"\$INSTDIR\\$program\"'"
    if awk -v add="$add" '
            { sub(/^[ \t]+/, "") }
            $0 == add { state = 1; next }
            state == 1 && $0 == "Pop $0" { state = 2; next }
            state == 2 && $0 ~ /^StrCmp \$0 "0" / { found = 1 }
            { state = 0 }
            END { exit !found }' "$script"; then
        pass "firewall rule \"$name\" for \$INSTDIR\\$program, its result checked"
    else
        fail "no checked netsh add rule for $program"; grep -n 'netsh' "$script" | head
    fi
    # Uninstall section: the delete by name and program, and no delete by name alone.
    awk '/^Section "Uninstall"/ { on = 1 } on { print } /^SectionEnd/ { on = 0 }' "$script" >"$work/uninstall.nsi"
    if grep -qF "$del" "$work/uninstall.nsi" &&
        ! grep -q "netsh advfirewall firewall delete rule name=\"$name\"'" "$work/uninstall.nsi"; then
        pass "uninstall deletes the rule \"$name\" of the installed $program only"
    else
        fail "uninstall's delete of \"$name\""; grep -n 'delete rule' "$work/uninstall.nsi"
    fi
done

# Files the package installs: the zip's, less the portable marker the
# installer removes.
mkdir -p "$work/zip"
(cd "$work/zip" && unzip -q "$zip") || fail "unzip $zip"
top=$(ls -d "$work"/zip/KorvoIPSetup-* | head -n 1)
grep -q 'Delete "\$INSTDIR\\portable"' "$script" && pass "the installer removes the portable marker" ||
    fail "the installer keeps the portable marker"
shortcuts=0
while IFS= read -r target; do
    shortcuts=$((shortcuts + 1))
    relative=${target#\$INSTDIR\\}
    relative=${relative//\\//}
    relative=${relative//\/.\///}
    relative=${relative#./}
    if [ "$relative" != "$target" ] && [ -f "$top/$relative" ]; then
        pass "shortcut to $target, a file the package installs"
    elif [ "$relative" = "Uninstall.exe" ]; then
        pass "shortcut to the uninstaller"
    else
        fail "shortcut to $target, which the package does not install"
    fi
done < <(grep -o 'CreateShortCut "[^"]*" "[^"]*"' "$script" | sed 's/^CreateShortCut "[^"]*" "\([^"]*\)"/\1/')
[ "$shortcuts" -gt 1 ] || fail "only $shortcuts shortcuts found"

license=$(sed -n 's/^[[:space:]]*!insertmacro MUI_PAGE_LICENSE "\(.*\)"/\1/p' "$nsi" | head -n 1)
if [ -n "$license" ] && [ -f "$license" ] && cmp -s "$license" packaging/windows/license.txt; then
    pass "the licence page shows packaging/windows/license.txt"
else
    fail "licence page: \"$license\""
fi
grep -q 'Qt 6.4.2' packaging/windows/license.txt && grep -q 'LGPL' packaging/windows/license.txt &&
    grep -q 'scripts/windows/qt.sh' packaging/windows/license.txt && pass "the licence names Qt's LGPL and its source" ||
    fail "the licence lacks Qt's notice"
if grep -q '^[[:space:]]*BrandingText "Orvane Setup Tool' "$script" && ! grep -qi 'created using CPack\|Nullsoft Install System' "$script"; then
    pass "the installer's own branding"
else
    fail "stock branding: $(grep -m1 BrandingText "$script")"
fi

# ---- the zip ----
for f in portable LICENSE.txt KorvoIPSetup.exe korvoctl.exe korvo-devsim.exe translations/qtbase_zh_CN.qm; do
    [ -f "$top/$f" ] && pass "the zip holds $f" || fail "the zip lacks $f"
done
# DLLs Windows itself provides (System32), in lower case.
system_dlls=" advapi32.dll authz.dll comctl32.dll comdlg32.dll crypt32.dll d3d11.dll d3d9.dll dwmapi.dll dwrite.dll dxgi.dll gdi32.dll imm32.dll iphlpapi.dll kernel32.dll mpr.dll msvcrt.dll netapi32.dll ole32.dll oleaut32.dll secur32.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll wtsapi32.dll ws2_32.dll bcrypt.dll ntdll.dll "
objdump=x86_64-w64-mingw32-objdump
unresolved=0 checked=0
while IFS= read -r -d '' binary; do
    checked=$((checked + 1))
    while IFS= read -r dll; do
        lower=$(printf '%s' "$dll" | tr 'A-Z' 'a-z')
        case "$lower" in api-ms-win-*) continue ;; esac
        if [[ "$system_dlls" == *" $lower "* ]]; then continue; fi
        if [ -n "$(find "$top" -maxdepth 1 -iname "$dll" -print -quit)" ]; then continue; fi
        fail "${binary#$top/} imports $dll, which is neither in the zip nor part of Windows"
        unresolved=$((unresolved + 1))
    done < <("$objdump" -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(find "$top" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
[ "$checked" -ge 8 ] && [ "$unresolved" = 0 ] && pass "every import of the zip's $checked programs and DLLs resolves"

# Manifest and icon, in the programs' resources.
icon_name=$(printf 'IDI_ICON1' | iconv -f ASCII -t UTF-16LE | od -An -tx1 | tr -d ' \n')
for program in KorvoIPSetup.exe korvoctl.exe; do
    grep -aq 'level="asInvoker"' "$top/$program" && pass "$program asks for no elevation (asInvoker)" ||
        fail "$program: no asInvoker"
    grep -aq '<longPathAware[^>]*>true</longPathAware>' "$top/$program" && pass "$program is long-path aware" ||
        fail "$program: no longPathAware"
    od -An -tx1 -v "$top/$program" | tr -d ' \n' | grep -q "$icon_name" && pass "$program's icon is IDI_ICON1" ||
        fail "$program: no icon resource IDI_ICON1"
done

if [ "$failures" -gt 0 ]; then
    echo "package-check: $failures check(s) failed"
    exit 1
fi
echo "package-check: installer and zip as they should be"
