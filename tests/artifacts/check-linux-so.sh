#!/usr/bin/env bash
# Fails when the Linux plug-in exports anything but the factory or needs a
# library outside the expected set.
set -euo pipefail
so="$1"
[ -f "$so" ] || { echo "missing: $so"; exit 1; }

exports=$(nm -D --defined-only "$so" | awk '$2 ~ /^[TDBRVWiu]$/ {print $3}' | sort -u)
if [ "$exports" != "createShaderObject" ]; then
    echo "unexpected exports of $so:"; echo "$exports"; exit 1
fi

allowed='^(libOpenGL\.so\.0|libGLX\.so\.0|libEGL\.so\.1|libGLU\.so\.1|libGL\.so\.1|libX11\.so\.6|libCg\.so|libCgGL\.so|libstdc\+\+\.so\.6|libm\.so\.6|libgcc_s\.so\.1|libc\.so\.6)$'
status=0
while read -r lib; do
    if ! [[ "$lib" =~ $allowed ]]; then
        echo "unexpected library needed by $so: $lib"; status=1
    fi
done < <(objdump -p "$so" | awk '$1 == "NEEDED" {print $2}')
[ $status -eq 0 ] && echo "ok: $so exports only createShaderObject"
exit $status
