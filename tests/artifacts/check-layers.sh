#!/usr/bin/env bash
# Every #include "..." of the tree follows the layer order of ARCHITECTURE.md:
# a file may include its own folder's headers and those of lower layers,
# never a higher layer's or a neighbour's on the same layer. Also shows that
# the check catches an upward and a sideways include.
#
# usage: check-layers.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)

# Folder, then its layer (0 lowest).
layers=(
    module 3
    plugin 0
    platform 0
    common 1
    glcaps 1
    cg 2
    glsl 2
    host 4
    data 5
    tests 5
    host-example 5
    tools 6
    bench 6
)

# layer_of PATH: prints "FOLDER LAYER" of the layer PATH lies in, or nothing.
layer_of() {
    local path=$1 i
    for ((i = 0; i < ${#layers[@]}; i += 2)); do
        case "$path" in
            "${layers[i]}"/*) echo "${layers[i]} ${layers[i + 1]}"; return ;;
        esac
    done
}

# check ROOT: prints each include against the order; 0 when there is none.
check() {
    local root=$1 status=0 file line target from to
    while IFS= read -r file; do
        from=$(layer_of "$file")
        [ -n "$from" ] || continue
        while IFS= read -r line; do
            target=${line#*\"}
            target=${target%%\"*}
            # An include without a folder, or one the tree does not hold
            # (generated headers), is the file's own business.
            [[ $target == */* && -e $root/$target ]] || continue
            to=$(layer_of "$target")
            [ -n "$to" ] || continue
            if [ "${from% *}" = "${to% *}" ]; then
                continue
            fi
            if [ "${to#* }" -ge "${from#* }" ]; then
                echo "$file includes $target: ${to% *} (layer ${to#* }) is not below ${from% *} (layer ${from#* })"
                status=1
            fi
        done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/$file" || true)
    done < <(cd "$root" && find . -path ./build -prune -o -path ./.git -prune -o \
                 -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.in' \) -print | sed 's|^\./||' | sort)
    return $status
}

status=0
check "$src" || status=1

# Self-check on a copy of two folders: an upward include (a back end
# including the module) and a sideways one (Cg including GLSL) must fail.
work=$(mktemp -d "${TMPDIR:-/tmp}/tqs-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cg" "$work/glsl" "$work/module"
touch "$work/glsl/G.h" "$work/module/M.h"
printf '#include "glsl/G.h"\n' >"$work/cg/Sideways.cpp"
printf '#include "module/M.h"\n' >"$work/cg/Upwards.cpp"
if out=$(check "$work"); then
    echo "self-check: an upward and a sideways include passed"
    status=1
elif [ "$(grep -c . <<<"$out")" -ne 2 ]; then
    echo "self-check: expected two findings, got:"
    echo "$out"
    status=1
fi
[ $status -eq 0 ] && echo "ok: every include follows the layer order"
exit $status
