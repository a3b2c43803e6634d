#!/usr/bin/env bash
# Fails when the Windows DLL exports anything but the undecorated factory or
# imports a DLL outside the Windows system set and the Cg runtime.
set -euo pipefail
dll="$1"
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
[ -f "$dll" ] || { echo "missing: $dll (build the win32 preset first)"; exit 1; }

dump=$("$objdump" -p "$dll")
echo "$dump" | grep -q 'file format pei-i386' || { echo "$dll is not an i686 PE image"; exit 1; }

# Export names follow the "[Ordinal/Name Pointer] Table" header.
exports=$(echo "$dump" | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next}
                              on && NF == 0 {on=0}
                              on {print $NF}' | sort -u)
if [ "$exports" != "createShaderObject" ]; then
    echo "unexpected exports of $dll:"; echo "$exports"; exit 1
fi

allowed='^(KERNEL32\.dll|msvcrt\.dll|OPENGL32\.dll|GLU32\.dll|GDI32\.dll|cg\.dll|cgGL\.dll)$'
status=0
while read -r lib; do
    if ! [[ "$lib" =~ $allowed ]]; then
        echo "unexpected import of $dll: $lib"; status=1
    fi
done < <(echo "$dump" | awk '/DLL Name:/ {print $3}')
for needed in cg.dll cgGL.dll OPENGL32.dll; do
    echo "$dump" | grep -q "DLL Name: $needed" || { echo "$dll does not import $needed"; status=1; }
done
[ $status -eq 0 ] && echo "ok: $dll exports only createShaderObject"
exit $status
