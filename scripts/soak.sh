#!/usr/bin/env bash
# Soak on Mesa through EGL: 100,000 begin + end pairs of the GLSL object with
# two shared contexts alternating and a few suspend/resume brackets. Prints
# the live program objects and the resident memory at the start (after a
# warm-up) and at the end, and fails when either grew.
#   scripts/soak.sh [--pairs N] [--warmup N] [--rss-tolerance-kib K]
# (figures are also printed after every tenth of the run)
# JOBS=N (default: every CPU) sets the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/jobs.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$jobs" --target tqs-soak
export LIBGL_ALWAYS_SOFTWARE=1
exec build/linux/tests/reliability/soak/tqs-soak --trace 1 "$@"
