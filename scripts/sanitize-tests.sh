#!/usr/bin/env bash
# Builds the Linux suites that run against the fakes with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
# JOBS=N (default: every CPU) sets the build's and ctest's parallel jobs.
. scripts/lib/jobs.sh
cmake --preset linux-asan >/dev/null
cmake --build --preset linux-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset linux-asan -j "$jobs"
