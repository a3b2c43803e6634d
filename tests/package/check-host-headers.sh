#!/usr/bin/env bash
# The host-facing headers that the packages install stand alone: each one,
# copied alone with its installed siblings into an empty include folder,
# compiles by itself, and none includes a header of the project. Also shows
# that the check catches a header that leans on the project's include path.
#
# usage: check-host-headers.sh SOURCE_DIR [CXX]
set -euo pipefail
src=$1
cxx=${2:-c++}
headers=(ShaderObject.h TextureService.h Factory.h)

work=$(mktemp -d "${TMPDIR:-/tmp}/tqs-headers.XXXXXX")
trap 'rm -rf "$work"' EXIT

# stands_alone INCLUDE_DIR HEADER: 0 when HEADER includes no project header
# and compiles with only INCLUDE_DIR on the include path.
stands_alone() {
    local dir=$1 header=$2
    if grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir/tqs_PlasticMT11040u/$header"; then
        echo "$header includes a header of the project"
        return 1
    fi
    "$cxx" -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I "$dir" -x c++ - \
        <<<"#include <tqs_PlasticMT11040u/$header>" || { echo "$header does not compile alone"; return 1; }
}

mkdir -p "$work/include/tqs_PlasticMT11040u"
for h in "${headers[@]}"; do
    cp "$src/plugin/$h" "$work/include/tqs_PlasticMT11040u/"
done
status=0
for h in "${headers[@]}"; do
    stands_alone "$work/include" "$h" || status=1
done

# Self-check: a header that needs the project's include path must fail,
# through the include test and, with the include in angle brackets, through
# the compile.
mkdir -p "$work/bad/tqs_PlasticMT11040u"
cp "$work/include/tqs_PlasticMT11040u/"*.h "$work/bad/tqs_PlasticMT11040u/"
printf '#include "common/PackedColor.h"\n' >>"$work/bad/tqs_PlasticMT11040u/Factory.h"
if stands_alone "$work/bad" Factory.h >/dev/null 2>&1; then
    echo "self-check: a header with a project include passed"
    status=1
fi
sed -i 's|#include "common/PackedColor.h"|#include <common/PackedColor.h>|' \
    "$work/bad/tqs_PlasticMT11040u/Factory.h"
if stands_alone "$work/bad" Factory.h >/dev/null 2>&1; then
    echo "self-check: a header that needs the project's include path compiled alone"
    status=1
fi
[ $status -eq 0 ] && echo "ok: ${headers[*]} stand alone"
exit $status
