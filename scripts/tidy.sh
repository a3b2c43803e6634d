#!/usr/bin/env bash
# clang-tidy over the library (plugin/, module/, common/, glcaps/, platform/, cg/, glsl/) with
# the checks of .clang-tidy, on the Linux build's compile_commands.json. Any
# finding fails the run. The library headers are checked through the sources
# that include them.
#
# Without clang-tidy the stage is skipped with exit status 77 and a reason,
# except under CI=true, where a missing tool is a failure (exit 1).
#
# usage: scripts/tidy.sh [--build-dir DIR] [-j N] [FILE...]
#   --build-dir  a configured Linux build tree (default build/linux)
#   -j N         files checked at once (default: the number of processors)
#   FILE...      check only these sources (default: every library source)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build_dir=$root/build/linux
jobs=$(nproc)
files=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) build_dir=$(realpath -m "$2"); shift 2 ;;
        -j) jobs=$2; shift 2 ;;
        -*) echo "usage: $0 [--build-dir DIR] [-j N] [FILE...]" >&2; exit 2 ;;
        *) files+=("$(realpath -m "$1")"); shift ;;
    esac
done

say() { printf 'tidy: %s\n' "$*"; }

tidy=""
for candidate in clang-tidy clang-tidy-{19..14}; do
    if command -v "$candidate" >/dev/null; then
        tidy=$(command -v "$candidate")
        break
    fi
done
if [ -z "$tidy" ]; then
    if [ "${CI:-}" = true ]; then
        say "FAILED: clang-tidy is not installed (scripts/install-deps.sh installs it)"
        exit 1
    fi
    say "skipped: clang-tidy is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi

db=$build_dir/compile_commands.json
if [ ! -f "$db" ]; then
    say "FAILED: no $db (configure the linux preset first)"
    exit 1
fi

# The library's sources as the Linux build compiles them.
if [ ${#files[@]} -eq 0 ]; then
    mapfile -t files < <(python3 - "$db" "$root" <<'PY'
import json, os, sys
db, root = sys.argv[1], sys.argv[2]
dirs = ("plugin", "module", "common", "glcaps", "platform", "cg", "glsl")
seen = set()
for entry in json.load(open(db)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    if rel.split(os.sep)[0] in dirs and path.endswith(".cpp") and path not in seen:
        seen.add(path)
        print(path)
PY
)
fi
[ ${#files[@]} -gt 0 ] || { say "FAILED: no library sources in $db"; exit 1; }

say "$("$tidy" --version | grep -m1 -i version | sed 's/^ *//') on ${#files[@]} sources"
log=$(mktemp "${TMPDIR:-/tmp}/tqs-tidy.XXXXXX")
trap 'rm -f "$log"' EXIT
status=0
printf '%s\0' "${files[@]}" |
    xargs -0 -n 1 -P "$jobs" "$tidy" -p "$build_dir" --quiet >"$log" 2>&1 || status=$?
# clang-tidy's own progress lines ("N warnings generated.") are noise.
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$log" || true
if [ $status -ne 0 ]; then
    say "FAILED: findings above"
    exit 1
fi
say "clean"
