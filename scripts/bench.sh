#!/usr/bin/env bash
# Builds and runs the benchmarks and prints the table of figures.
#   scripts/bench.sh            the linux preset's build tree
#   BUILD_DIR=build/x scripts/bench.sh   another build tree (configured here)
# REPETITIONS (default 5) sets the repetitions of each benchmark; the table
# uses their medians. LP_NUM_THREADS (default 4) sets llvmpipe's rasterising
# threads for the Mesa part: on a shared machine a fixed, small number keeps
# other load from reaching one side of a ratio more than the other (the frame
# is bound by the per-mesh calls, not by rasterising). Needs valgrind for the
# instruction counts.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
repetitions=${REPETITIONS:-5}
lp_threads=${LP_NUM_THREADS:-4}
targets=(tqs_bench_fake tqs_bench_pairs tqs_bench_mesa)

# Google Benchmark, Mesa and valgrind, when missing.
scripts/install-deps.sh native

if [ -n "${BUILD_DIR:-}" ]; then
    build=$BUILD_DIR
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j "$jobs" --target "${targets[@]}" >/dev/null
else
    build=build/linux
    cmake --preset linux >/dev/null
    cmake --build --preset linux -j "$jobs" --target "${targets[@]}" >/dev/null
fi
bin=$build/bench
out=$build/bench-results
mkdir -p "$out"

# Library and reference runs interleave, so that a change of load on a
# shared machine reaches both sides of each ratio.
common=(--benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true
        --benchmark_report_aggregates_only=true --benchmark_out_format=json)

echo "== fake OpenGL (both back ends)" >&2
"$bin/tqs_bench_fake" "${common[@]}" --benchmark_min_time=0.2 \
    --benchmark_out="$out/fake.json" >&2
echo "== Mesa through EGL (GLSL back end), LP_NUM_THREADS=$lp_threads" >&2
LP_NUM_THREADS=$lp_threads "$bin/tqs_bench_mesa" "${common[@]}" --benchmark_min_time=0.5 \
    --benchmark_out="$out/mesa.json" >&2

echo "== callgrind: instructions per begin + end" >&2
pairs=2000
: >"$out/pairs.callgrind"
if ! command -v valgrind >/dev/null; then
    echo "valgrind not found: no instruction counts" >&2
    backends=()
else
    backends=(glsl cg)
fi
for backend in "${backends[@]}"; do
    for side in library ideal; do
        profile=$out/callgrind.$backend.$side.out
        valgrind --tool=callgrind --toggle-collect=tqs_measured_pairs \
            --callgrind-out-file="$profile" "$bin/tqs_bench_pairs" "$backend" "$side" "$pairs" \
            >/dev/null 2>"$out/callgrind.$backend.$side.log"
        echo "$backend $side $pairs $(awk -f bench/callgrind/split.awk "$profile")" \
            >>"$out/pairs.callgrind"
    done
done

{
    echo "Machine: $(uname -srm), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) CPUs"
    echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC'), $repetitions repetitions (medians), commit $(git rev-parse --short HEAD), LP_NUM_THREADS=$lp_threads for Mesa"
    echo
    awk -f bench/format-table.awk "$out/fake.json" "$out/mesa.json" "$out/pairs.callgrind"
} | tee "$out/table.md"
