#!/usr/bin/env bash
# Builds the release packages: the Linux TGZ and the Windows ZIP, each with
# cpack in its build tree, and prints their paths (one a line, Linux first).
# The Windows package takes its demo data from the Linux build, since the
# maps are computed by a build-machine tool.
#
# usage: scripts/package.sh [--linux-build-dir DIR] [--win32-build-dir DIR]
#   --linux-build-dir  Linux build tree (default build/linux, the linux preset)
#   --win32-build-dir  win32 build tree (default build/win32, the win32 preset)
# A tree that is not configured yet is configured (RelWithDebInfo; the win32
# one with the MinGW toolchain file).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

linux_build_dir=$root/build/linux
win32_build_dir=$root/build/win32
while [ $# -gt 0 ]; do
    case "$1" in
        --linux-build-dir) linux_build_dir=$(realpath -m "$2"); shift 2 ;;
        --win32-build-dir) win32_build_dir=$(realpath -m "$2"); shift 2 ;;
        *) echo "usage: $0 [--linux-build-dir DIR] [--win32-build-dir DIR]" >&2; exit 2 ;;
    esac
done

say() { printf 'package: %s\n' "$*" >&2; }
fail() { printf 'package: FAILED: %s\n' "$*" >&2; exit 1; }
# JOBS=N (default: every CPU) sets the builds' parallel jobs.
. "$root/scripts/lib/jobs.sh"

# configure DIR PRESET [cmake options...]: configures DIR unless it already is
# (re-running CMake on it when options are given).
configure() {
    local dir=$1 preset=$2
    shift 2
    if [ "$dir" = "$root/build/$preset" ]; then
        if [ ! -f "$dir/CMakeCache.txt" ] || [ $# -gt 0 ]; then
            cmake --preset "$preset" "$@" >/dev/null || fail "configure $dir"
        fi
        return
    fi
    local toolchain=()
    [ "$preset" = win32 ] && toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake")
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${toolchain[@]}" "$@" \
            >/dev/null || fail "configure $dir"
    elif [ $# -gt 0 ]; then
        cmake -S "$root" -B "$dir" "$@" >/dev/null || fail "configure $dir"
    fi
}

# build DIR: everything, as cpack installs the whole project.
build() {
    local dir=$1
    if ! cmake --build "$dir" -j "$jobs" >"$dir/package-build.log" 2>&1; then
        tail -n 40 "$dir/package-build.log" >&2
        fail "build $dir (log: $dir/package-build.log)"
    fi
}

# cpack_in DIR: the package file cpack wrote there.
cpack_in() {
    local dir=$1 name generator ext
    (cd "$dir" && cpack >"$dir/cpack.log" 2>&1) || fail "cpack in $dir (see $dir/cpack.log)"
    name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$dir/CPackConfig.cmake")
    generator=$(sed -n 's/^set(CPACK_GENERATOR "\(.*\)")$/\1/p' "$dir/CPackConfig.cmake")
    case "$generator" in
        TGZ) ext=tar.gz ;;
        ZIP) ext=zip ;;
        *) fail "unexpected package generator $generator in $dir" ;;
    esac
    local file=$dir/packages/$name.$ext
    [ -s "$file" ] || fail "cpack in $dir wrote no $file"
    printf '%s\n' "$file"
}

say "Linux build: $linux_build_dir"
configure "$linux_build_dir" linux
build "$linux_build_dir"
linux_package=$(cpack_in "$linux_build_dir")

say "win32 build: $win32_build_dir (demo data from $linux_build_dir/data)"
configure "$win32_build_dir" win32 -DTQS_PACKAGE_DATA_DIR="$linux_build_dir/data"
build "$win32_build_dir"
win32_package=$(cpack_in "$win32_build_dir")

printf '%s\n%s\n' "$linux_package" "$win32_package"
