#!/usr/bin/env bash
# Runs every test suite: installs what is missing, builds both presets, runs
# the Linux suites (fakes and Mesa), the artifact checks, the sanitizer build
# and the Windows suite under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

step() { printf '\n==== %s\n' "$*"; }

step "dependencies"
scripts/install-deps.sh all

step "build: win32 (MinGW-w64 i686)"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"

step "build: linux"
cmake --preset linux -DTQS_WIN32_BUILD_DIR="$PWD/build/win32" >/dev/null
cmake --build --preset linux -j "$jobs"

if [ -x scripts/sanitize-tests.sh ]; then
    step "sanitizer build (ASan + UBSan)"
    scripts/sanitize-tests.sh
fi

if [ -x scripts/wine-tests.sh ]; then
    step "Windows suite under Wine"
    scripts/wine-tests.sh
fi

if [ -x scripts/package-tests.sh ]; then
    step "release packages: unpack each and use only what it holds"
    scripts/package-tests.sh
fi

step "Linux suites"
ctest --preset linux -j "$jobs"
