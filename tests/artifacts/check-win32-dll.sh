#!/usr/bin/env bash
# Fails when the Windows DLL exports anything but the undecorated factory or
# imports a DLL outside the Windows system set and the Cg runtime.
set -euo pipefail
dll="$1"
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
[ -f "$dll" ] || { echo "missing: $dll (build the win32 preset first)"; exit 1; }

dump=$("$objdump" -p "$dll")
grep -q 'file format pei-i386' <<<"$dump" || { echo "$dll is not an i686 PE image"; exit 1; }

# Export names follow the "[Ordinal/Name Pointer] Table" header.
exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next}
                              on && NF == 0 {on=0}
                              on {print $NF}' <<<"$dump" | sort -u)
if [ "$exports" != "createShaderObject" ]; then
    echo "unexpected exports of $dll:"; echo "$exports"; exit 1
fi

# Windows compares module names without regard to case.
allowed='^(kernel32\.dll|msvcrt\.dll|opengl32\.dll|glu32\.dll|gdi32\.dll|cg\.dll|cggl\.dll)$'
imports=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$dump")
status=0
while read -r lib; do
    if ! [[ "$lib" =~ $allowed ]]; then
        echo "unexpected import of $dll: $lib"; status=1
    fi
done <<<"$imports"
for needed in cg.dll cggl.dll opengl32.dll; do
    grep -qx "$needed" <<<"$imports" || { echo "$dll does not import $needed"; status=1; }
done
[ $status -eq 0 ] && echo "ok: $dll exports only createShaderObject"
exit $status
