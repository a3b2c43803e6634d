#!/usr/bin/env bash
# Runs every test suite, in this order:
#
#   1. dependencies      scripts/install-deps.sh all (installs only what is missing)
#   2. build: win32      the win32 preset (the DLL, its test programs, tqs-preview.exe)
#   3. build: linux      the linux preset (core, shared library, host, test programs)
#   4. Linux suites      ctest --preset linux: the fakes, Mesa through EGL, the
#                        artifact and format checks (fast, so they come first)
#   5. clang-tidy        scripts/tidy.sh over the library sources
#   6. sanitizers        scripts/sanitize-tests.sh (ASan + UBSan build of the suites)
#   7. Wine              scripts/wine-tests.sh (the DLL in a Windows process)
#   8. packages          scripts/package-tests.sh (each package unpacked and used alone)
#
# A build that fails stops the run; a suite that fails is reported and the
# next one still runs, and the run fails at the end. A stage script that is
# missing or has lost its run bit is a failure, never a silent skip. A stage
# script may exit with 77 to say it was skipped; it prints why.
set -uo pipefail
cd "$(dirname "$0")/.."
# JOBS=N (default: every CPU) for every build here, the stage scripts' too.
. scripts/lib/jobs.sh
export JOBS=$jobs

step() { printf '\n==== %s\n' "$*"; }
failed=()
skipped=()

# build NAME COMMAND...: a failed build ends the run.
build() {
    local name=$1
    shift
    step "$name"
    "$@" || { printf 'test: FAILED: %s\n' "$name" >&2; exit 1; }
}

# suite NAME COMMAND...: runs one suite and records how it ended.
suite() {
    local name=$1 rc=0
    shift
    step "$name"
    "$@" || rc=$?
    if [ $rc -eq 77 ]; then
        skipped+=("$name")
    elif [ $rc -ne 0 ]; then
        printf 'test: FAILED: %s (status %d)\n' "$name" "$rc" >&2
        failed+=("$name")
    fi
}

# stage NAME SCRIPT [ARGS...]: a suite run by one of the scripts in scripts/.
stage() {
    local name=$1 script=$2
    shift 2
    if [ ! -f "$script" ]; then
        step "$name"
        printf 'test: FAILED: %s: %s is missing\n' "$name" "$script" >&2
        failed+=("$name")
    elif [ ! -x "$script" ]; then
        step "$name"
        printf 'test: FAILED: %s: %s is not executable (chmod +x, and commit the mode)\n' \
            "$name" "$script" >&2
        failed+=("$name")
    else
        suite "$name" "$script" "$@"
    fi
}

configure_and_build() {
    local preset=$1
    shift
    cmake --preset "$preset" "$@" >/dev/null && cmake --build --preset "$preset" -j "$jobs"
}

build "dependencies" scripts/install-deps.sh all
build "build: win32 (MinGW-w64 i686)" configure_and_build win32
build "build: linux" configure_and_build linux -DTQS_WIN32_BUILD_DIR="$PWD/build/win32"

suite "Linux suites" ctest --preset linux -j "$jobs"
stage "clang-tidy over the library" scripts/tidy.sh --build-dir build/linux
stage "sanitizer build (ASan + UBSan)" scripts/sanitize-tests.sh
stage "Windows suite under Wine" scripts/wine-tests.sh
stage "release packages: unpack each and use only what it holds" scripts/package-tests.sh

step "summary"
for name in "${skipped[@]}"; do
    printf 'skipped: %s\n' "$name"
done
if [ ${#failed[@]} -gt 0 ]; then
    for name in "${failed[@]}"; do
        printf 'FAILED: %s\n' "$name"
    done
    exit 1
fi
echo "all suites passed"
