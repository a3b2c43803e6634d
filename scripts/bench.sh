#!/usr/bin/env bash
# Builds and runs the benchmarks and prints the table of figures.
#   scripts/bench.sh            the linux preset's build tree
#   BUILD_DIR=build/x scripts/bench.sh   another build tree (configured here)
# REPETITIONS (default 5) sets the repetitions of each benchmark; the table
# uses their medians. LP_NUM_THREADS (default 4) sets llvmpipe's rasterising
# threads for the Mesa part: on a shared machine a fixed, small number keeps
# other load from reaching one side of a ratio more than the other (the frame
# is bound by the per-mesh calls, not by rasterising). Needs valgrind for the
# instruction counts. Then the host side's start-up (the first initialize,
# here and on BASELINE_COMMIT, and tqs-preview end to end) and, where Wine
# and MinGW-w64 are installed (scripts/install-deps.sh all), the DLL under
# Wine next to the minimal sequence, and OBJ parts loaded (faces of a
# million corners, a part of a million triangles). Last the quad view (the built plug-in in
# 2, 4 and 8 viewers sharing objects, QUAD_FRAMES frames, default 1000,
# QUAD_REPETITIONS runs of each, default 3) and the driver's table of program
# deletions across contexts. JOBS (default: all CPUs) sets the build's
# parallel jobs.
#
# Every step hands its Markdown to `publish`, which prints it and appends it
# to <build>/bench-results/table.md. At the end, every published row of the
# shape | item | measurement | a | b | ratio | target | result | goes into the
# current table at the top of BENCHMARKS.md (between its two markers, with the
# run's date, commit and machine); a new step joins that table by publishing
# rows of that shape. BENCH_MARKDOWN (default BENCHMARKS.md) names the file
# rewritten; BENCH_MARKDOWN=none leaves every file as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
repetitions=${REPETITIONS:-5}
lp_threads=${LP_NUM_THREADS:-4}
targets=(tqs_bench_fake tqs_bench_pairs tqs_bench_mesa tqs_bench_mesa_pairs tqs_bench_first_initialize tqs-preview
         tqs_bench_quad_view tqs_bench_many_objects tqs_mesa_delete_defect tqs_bench_cg_pairs
         tqs_bench_combiner_draws legacy_gl tqs_bench_obj_load tqs_bench_cg_quad_view
         tqs_legacy_gl_nv_delete_table)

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
: >"$out/table.md"

# Prints a step's Markdown and keeps it for the table and the current table.
publish() {
    tee -a "$out/table.md"
}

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
        echo "$backend $side $pairs $(awk -f bench/callgrind/names.awk -f bench/callgrind/split.awk "$profile")" \
            >>"$out/pairs.callgrind"
    done
done

# The GLSL pair on Mesa against the minimal sequence and, in the worst case
# (every uniform changing at every draw), the library with the shadow
# against the one without (instructions and calls into the driver).
: >"$out/mesa-pairs.callgrind"
if command -v valgrind >/dev/null; then
    echo "== callgrind: the GLSL pair on Mesa, minimal sequence, with and without the shadow" >&2
    for mode in minimal shadow unshadowed worst-shadow worst-unshadowed two-objects; do
        profile=$out/callgrind.mesa.$mode.out
        LP_NUM_THREADS=$lp_threads valgrind --tool=callgrind --toggle-collect=tqs_measured_pairs \
            --callgrind-out-file="$profile" "$bin/tqs_bench_mesa_pairs" "$mode" "$pairs" \
            >/dev/null 2>"$out/callgrind.mesa.$mode.log"
        echo "$mode $pairs $(awk -f bench/callgrind/names.awk -f bench/callgrind/split-driver.awk "$profile")" \
            >>"$out/mesa-pairs.callgrind"
    done
fi
# The Cg pair on the real Cg runtime, on Mesa through the legacy-GL layer
# (found as libGL.so.1, the road of libCgGL, and preloaded, the road of the
# plug-in): the plug-in next to the same runtime calls made by hand, each
# profile split into the program's own code, the runtime, the layer and the
# driver.
: >"$out/cg-layer-pairs.callgrind"
layer_dir=$build/tools/legacy-gl/lib
if command -v valgrind >/dev/null && [ -x "$bin/tqs_bench_cg_pairs" ]; then
    echo "== callgrind: the Cg pair on the real runtime through the legacy-GL layer" >&2
    for side in library by-hand; do
        profile=$out/callgrind.cg-layer.$side.out
        LP_NUM_THREADS=$lp_threads LIBGL_ALWAYS_SOFTWARE=1 LD_LIBRARY_PATH=$layer_dir \
            LD_PRELOAD=$layer_dir/libGL.so.1 valgrind --tool=callgrind \
            --toggle-collect=tqs_measured_pairs --callgrind-out-file="$profile" \
            "$bin/tqs_bench_cg_pairs" "$side" "$pairs" >/dev/null 2>"$out/callgrind.cg-layer.$side.log"
        echo "$side $pairs $(awk -f bench/callgrind/names.awk -f bench/callgrind/split-layers.awk "$profile")" \
            >>"$out/cg-layer-pairs.callgrind"
    done
fi
# One-quad draws with register combiners through the layer, which keeps the
# fragment program it made at the first draw of the shape, next to the same
# draws with the combiners off.
: >"$out/combiner-draws.callgrind"
draws=${COMBINER_DRAWS:-200}
if command -v valgrind >/dev/null && [ -x "$bin/tqs_bench_combiner_draws" ]; then
    echo "== callgrind: draws with register combiners through the legacy-GL layer" >&2
    for side in combiners plain; do
        profile=$out/callgrind.combiner-draws.$side.out
        LP_NUM_THREADS=$lp_threads LIBGL_ALWAYS_SOFTWARE=1 LD_LIBRARY_PATH=$layer_dir \
            LD_PRELOAD=$layer_dir/libGL.so.1 valgrind --tool=callgrind \
            --toggle-collect=tqs_measured_draws --callgrind-out-file="$profile" \
            "$bin/tqs_bench_combiner_draws" "$side" "$draws" >/dev/null \
            2>"$out/callgrind.combiner-draws.$side.log"
        echo "$side $draws $(awk -f bench/callgrind/names.awk -f bench/callgrind/split-layers.awk "$profile")" \
            >>"$out/combiner-draws.callgrind"
    done
fi
combiner_draw_rows() {
    awk '{ n = $2; total[$1] = $3 / n; layer[$1] = $6 / n; drv[$1] = $7 / n }
        END {
            if (!("combiners" in total) || !("plain" in total)) {
                print "| - | one-quad draws with register combiners through the legacy-GL layer | not measured | | | | |"
                exit
            }
            printf "| - | Mesa through the legacy-GL layer, instructions per one-quad draw (64 x 64) with a four-stage combiner set-up, its fragment program kept from the first draw, next to the same draw with the combiners off | %d (layer %d, driver %d) | %d (layer %d, driver %d) | %.1f | none | - |\n",
                total["combiners"], layer["combiners"], drv["combiners"],
                total["plain"], layer["plain"], drv["plain"], total["combiners"] / total["plain"]
        }' "$out/combiner-draws.callgrind"
}

cg_layer_rows() {
    awk '{ n = $2; total[$1] = $3 / n; own[$1] = $4 / n; rt[$1] = $5 / n; layer[$1] = $6 / n
           drv[$1] = $7 / n; rcalls[$1] = $8 / n; gcalls[$1] = $9 / n }
        function cell(s) {
            return sprintf("%d (own %d, runtime %d, layer %d, driver %d; %.1f runtime calls, %.1f GL calls)",
                total[s], own[s], rt[s], layer[s], drv[s], rcalls[s], gcalls[s])
        }
        END {
            if (!("library" in total) || !("by-hand" in total)) {
                print "| 6 | Cg pair on the real runtime through the legacy-GL layer | not measured | | | | |"
                exit
            }
            printf "| 6 | Mesa through the legacy-GL layer, instructions per Cg pair on the real runtime (all: plug-in + runtime + layer + driver), next to the same runtime calls made by hand | %s | %s | %.3f (own alone %.2f; without the layer %.3f) | none | - |\n",
                cell("library"), cell("by-hand"), total["library"] / total["by-hand"],
                own["library"] / own["by-hand"],
                (total["library"] - layer["library"]) / (total["by-hand"] - layer["by-hand"])
        }' "$out/cg-layer-pairs.callgrind"
}

mesa_pair_rows() {
    awk 'function row(item, what, a, b, target, ta, tb,    r) {
            if (!(a in total) || !(b in total)) {
                printf "| %s | %s | not measured | | | | |\n", item, what
                return
            }
            r = total[a] / total[b]
            printf "| %s | %s | %d (plug-in %d, %.1f calls) | %d (plug-in %d, %.1f calls) | %.3f (plug-in alone %.2f) | %s | %s |\n",
                item, what, total[a], own[a], calls[a], total[b], own[b], calls[b], r, own[a] / own[b],
                target == "" ? "none" : "<= " target,
                target == "" ? "-" : (r <= target + 0 ? "met" : sprintf("missed by %.1f%%", (r / target - 1) * 100))
        }
        { total[$1] = $3 / $2; own[$1] = $5 / $2; calls[$1] = $6 / $2 }
        END {
            row("4b", "Mesa, instructions per GLSL pair (plug-in and driver), the library with the shadow after a first `begin`, nothing changed, next to the minimal sequence", "shadow", "minimal", "1.25")
            row("4b", "the same, the library without the shadow next to the minimal sequence", "unshadowed", "minimal", "")
            row("4c", "Mesa, worst case (every uniform changes at every draw): with the shadow next to without", "worst-shadow", "worst-unshadowed", "1.05")
            row("8", "Mesa, instructions per GLSL pair, two objects of the material (one program) taking turns, nothing changed, next to the minimal sequence", "two-objects", "minimal", "1.15")
            if (("shadow" in calls) && ("minimal" in calls))
                printf "| 4b | calls into OpenGL and EGL per pair, with the shadow, next to the minimal sequence | %.2f | %.2f | %.3f | <= 1 | %s |\n",
                    calls["shadow"], calls["minimal"], calls["shadow"] / calls["minimal"],
                    calls["shadow"] <= calls["minimal"] + 0.05 ? "met" : "missed"
        }' "$out/mesa-pairs.callgrind"
}

{
    echo "Machine: $(uname -srm), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) CPUs"
    echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC'), $repetitions repetitions (medians), commit $(git rev-parse --short HEAD), LP_NUM_THREADS=$lp_threads for Mesa"
    echo
    awk -f bench/format-table.awk "$out/fake.json" "$out/mesa.json" "$out/pairs.callgrind"
    echo
    echo "| item | measurement | library | reference | ratio | target | result |"
    echo "|---|---|---|---|---|---|---|"
    mesa_pair_rows
    cg_layer_rows
    combiner_draw_rows
} | publish

# --- the host side's start-up and the DLL under Wine --------------------------
# The first initialize of the demo material through the reference host's
# texture service (instructions, callgrind), on this tree and on
# BASELINE_COMMIT, the tree before the host's start-up work: the baseline is
# exported with git archive and built once, with the benchmark's directory
# copied in. Mesa's shader cache off, as the benchmarks run it, and on, in a
# private cache filled by one unmeasured run (valgrind's runs have cache keys
# of their own, so the filling run is one too).
baseline_commit=${BASELINE_COMMIT:-40c7977}
baseline=$out/baseline-$baseline_commit
if [ ! -x "$baseline/build/bench/startup/tqs_bench_first_initialize" ]; then
    echo "== building $baseline_commit for the figures before the change" >&2
    rm -rf "$baseline"
    mkdir -p "$baseline/src"
    git archive "$baseline_commit" | tar -x -C "$baseline/src"
    cp -r bench/startup "$baseline/src/bench/"
    echo 'add_subdirectory(startup)' >>"$baseline/src/bench/CMakeLists.txt"
    cmake -S "$baseline/src" -B "$baseline/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$baseline/build" -j "$jobs" --target tqs_bench_first_initialize tqs-preview \
        >/dev/null
fi
first_initialize() {  # build-dir label cache-on|cache-off: instructions, texture-service share
    local tree=$1 label=$2 cache=$3 profile
    profile=$out/callgrind.first-initialize.$label.$cache.out
    local runs=1
    [ "$cache" = cache-on ] && runs=2
    for _ in $(seq "$runs"); do
        MESA_SHADER_CACHE_DIR=$out/mesa-shader-cache valgrind --tool=callgrind \
            --toggle-collect=tqs_measured_initialize --callgrind-out-file="$profile" \
            "$tree/bench/startup/tqs_bench_first_initialize" "$cache" >/dev/null 2>&1
    done
    local total service
    total=$(awk '/^summary:/ {print $2}' "$profile")
    service=$(callgrind_annotate --inclusive=yes "$profile" 2>/dev/null |
        awk '/HostTextureService::load\(/ && !done {gsub(",", "", $1); print $1; done = 1}')
    echo "$total ${service:-0}"
}

# tqs-preview end to end (its default 512x512 picture), warm: one unmeasured
# run of each, then PREVIEW_RUNS runs of this tree's and the baseline's in
# turn (so that a change of load reaches both); medians of the wall times.
preview_runs=${PREVIEW_RUNS:-11}
preview_times() {  # cache-on|cache-off: "now before" in milliseconds
    local cache=$1 start tool
    local tools=("$build/host/preview/tqs-preview" "$baseline/build/host/preview/tqs-preview")
    local env=(LIBGL_ALWAYS_SOFTWARE=1 MESA_SHADER_CACHE_DIR=$out/mesa-shader-cache)
    [ "$cache" = cache-off ] && env+=(MESA_SHADER_CACHE_DISABLE=true MESA_GLSL_CACHE_DISABLE=true)
    : >"$out/preview-times.txt"
    for tool in "${tools[@]}"; do
        env "${env[@]}" "$tool" --output "$out/preview.png" >/dev/null
    done
    for _ in $(seq "$preview_runs"); do
        for side in 0 1; do
            start=$(date +%s%N)
            env "${env[@]}" "${tools[$side]}" --output "$out/preview.png" >/dev/null
            echo "$side $(( ($(date +%s%N) - start) / 1000 ))" >>"$out/preview-times.txt"
        done
    done
    for side in 0 1; do
        awk -v side=$side '$1 == side {print $2}' "$out/preview-times.txt" | sort -n |
            awk '{v[NR] = $1} END {printf "%.1f ", v[int((NR + 1) / 2)] / 1000}'
    done
    echo
}

host_rows=$out/host-rows.md
: >"$host_rows"
if command -v valgrind >/dev/null; then
    echo "== callgrind: the first initialize, here and on $baseline_commit" >&2
    rm -rf "$out/mesa-shader-cache"
    for cache in cache-off cache-on; do
        read -r now now_service < <(first_initialize "$build" now "$cache")
        read -r before before_service < <(first_initialize "$baseline/build" "$baseline_commit" "$cache")
        awk -v item=2f -v cache="$cache" -v now="$now" -v ns="$now_service" -v before="$before" \
            -v bs="$before_service" -v commit="$baseline_commit" 'BEGIN {
            r = before / now
            printf "| %s | first `initialize` of the demo material, textures through the reference host, Mesa shader cache %s (instructions; texture service share) | %.1f M (%.0f%%) | %.1f M (%.0f%%) on %s | %.2f times fewer | >= 2 times fewer | %s |\n",
                item, (cache == "cache-on" ? "on, warm" : "off"), now / 1e6, 100 * ns / now,
                before / 1e6, 100 * bs / before, commit, r, (r >= 2 ? "met" : sprintf("missed by %.0f%%", (2 / r - 1) * 100))
        }' >>"$host_rows"
    done
fi
echo "== tqs-preview end to end, warm, here and on $baseline_commit" >&2
for cache in cache-on cache-off; do
    read -r now before < <(preview_times "$cache")
    awk -v cache="$cache" -v now="$now" -v before="$before" -v commit="$baseline_commit" \
        -v runs="$preview_runs" 'BEGIN {
        printf "| 6 | `tqs-preview --output x.png` end to end, warm, Mesa shader cache %s (median of %d, runs alternating) | %.1f ms | %.1f ms on %s | %.2f | none | - |\n",
            (cache == "cache-on" ? "on" : "off"), runs, now, before, commit, before / now
    }' >>"$host_rows"
done

# OBJ parts through the loader alone (bench/obj): the median of REPETITIONS
# loads after one unmeasured load; the loader of 7f998fc took 15 s for a
# face of 100,000 corners, so it has no column here.
echo "== OBJ parts: faces of a million corners, a million triangles" >&2
"$bin/tqs_bench_obj_load" "$repetitions" >"$out/obj-load.txt" 2>&1 || true
awk '$1 == "obj-load" {
        what["convex"] = "a convex face (regular polygon)"
        what["star"] = "a star-shaped face (radius 1 and 0.5 in turn)"
        what["ring"] = "a ring written as one face over a bridge"
        what["triangles"] = "a part of 999,698 triangles (708 x 708 corners, normals and map coordinates)"
        if ($3 == "failed:") {
            printf "| obj | `--mesh`: %s | failed | - | - | < 2 s | not met (%s) |\n", $2, $0
            next
        }
        for (i = 3; i < NF; i += 2) v[$i] = $(i + 1)
        label = ($2 == "triangles") ? what[$2] : sprintf("%s of %d corners", what[$2], v["corners"])
        printf "| obj | `--mesh`: %s, load (read, triangulate, normals, tangents), median of %d (largest) | %.0f ms (%.0f ms) | - | - | < 2 s | %s |\n",
            label, runs, v["median_ms"], v["max_ms"], (v["max_ms"] < 2000 ? "met" : sprintf("missed by %.0f%% (largest)", (v["max_ms"] / 2000 - 1) * 100))
        seen = 1
    }
    END { if (!seen) print "| obj | `--mesh` loads | not measured | - | - | < 2 s | not met (see obj-load.txt) |" }' \
    runs="$repetitions" "$out/obj-load.txt" >>"$host_rows"

# The DLL under Wine on Mesa: the GLSL begin + end next to the minimal
# sequence through the same opengl32, in one run (bench/wine).
wine_line=""
wine_cg_line=""
if command -v wine >/dev/null && command -v Xvfb >/dev/null &&
    command -v i686-w64-mingw32-g++ >/dev/null; then
    echo "== the DLL under Wine on Mesa" >&2
    win_build=${WIN32_BUILD_DIR:-build/win32}
    if [ ! -f "$win_build/CMakeCache.txt" ]; then
        cmake -S . -B "$win_build" --toolchain cmake/toolchain-mingw-i686.cmake \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$win_build" -j "$jobs" --target tqs_PlasticMT11040u cgrt_cg cgrt_cggl \
        tqs_wine_timing >/dev/null
    . scripts/lib/wine-session.sh
    wine_work=$(mktemp -d "${TMPDIR:-/tmp}/tqs-bench-wine.XXXXXX")
    trap 'wine_session_stop; rm -rf "$wine_work"' EXIT
    if wine_session_start "$wine_work"; then
        mkdir "$wine_work/stage"
        for f in tqs_PlasticMT11040u.dll cg.dll cgGL.dll tqs_wine_timing.exe; do
            # The built file, never a copy the packaging step left behind.
            cp "$(find "$win_build" -name "$f" -type f -not -path '*/CMakeFiles/*' \
                -not -path '*/_CPack_Packages/*' -print -quit)" "$wine_work/stage/"
        done
        ln -s "$(realpath "$build/data")" "$wine_work/stage/data"
        (cd "$wine_work/stage" && timeout 600 wine tqs_wine_timing.exe \
            --plugin=tqs_PlasticMT11040u.dll --data-dir=data --repetitions="$((repetitions * 2 + 1))") \
            >"$out/wine.txt" 2>&1 || true
        wine_line=$(grep '^wine pair:' "$out/wine.txt" || true)
        # The Cg pair on NVIDIA's runtime (tools/cg-wine, built by the linux
        # preset when the i386 packages are there) next to the same runtime
        # calls by hand through the same cg.dll and cgGL.dll, in one run.
        cg_wine_env=$build/tools/cg-wine/cg-wine.env
        if [ -f "$cg_wine_env" ] && [ -x /usr/lib/wine/wine ]; then
            echo "== the DLL's Cg pair under Wine on NVIDIA's runtime" >&2
            cmake --build "$build" -j "$jobs" --target cg_wine >/dev/null
            cmake --build "$win_build" -j "$jobs" --target tqs_wine_cg_timing >/dev/null
            cg_dlls=$(sed -n 's/^CG_WINE_DLL_DIR=//p' "$cg_wine_env")
            cg_layer=$(sed -n 's/^CG_WINE_LAYER_DIR=//p' "$cg_wine_env")
            mkdir "$wine_work/stage-cg"
            cp "$wine_work/stage/tqs_PlasticMT11040u.dll" "$cg_dlls/cg.dll" "$cg_dlls/cggl.dll" \
                "$(find "$win_build" -name tqs_wine_cg_timing.exe -type f -not -path '*/CMakeFiles/*' \
                    -print -quit)" "$wine_work/stage-cg/"
            ln -s "$(realpath "$build/data")" "$wine_work/stage-cg/data"
            # Started directly, the 32-bit loader alone takes the i386 preload;
            # a persistent server of its own keeps it out of the wine script.
            timeout 60 wineserver -w || true
            timeout 60 wineserver -p || true
            (cd "$wine_work/stage-cg" && timeout 600 env WINEDLLPATH="$cg_dlls" \
                LD_LIBRARY_PATH="$cg_layer" LD_PRELOAD="$cg_layer/libGL.so.1" /usr/lib/wine/wine \
                tqs_wine_cg_timing.exe --plugin=tqs_PlasticMT11040u.dll --data-dir=data \
                --repetitions="$((repetitions * 2 + 1))") >"$out/wine-cg.txt" 2>&1 || true
            wine_cg_line=$(grep '^wine cg pair:' "$out/wine-cg.txt" || true)
        else
            echo "no Wine build of the Cg runtime in $build (scripts/install-deps.sh all, then configure the linux preset)" >"$out/wine-cg.txt"
        fi
    fi
    wine_session_stop
fi
if [ -n "$wine_line" ]; then
    echo "$wine_line" | awk '{
        line = $0
        match(line, /library [0-9.]+ ns/); lib = substr(line, RSTART + 8, RLENGTH - 11)
        match(line, /minimal [0-9.]+ ns/); min = substr(line, RSTART + 8, RLENGTH - 11)
        match(line, /ratio [0-9.]+ \(min [0-9.]+, max [0-9.]+, cv [0-9.]+%/)
        split(substr(line, RSTART, RLENGTH), f, /[ (),%]+/)
        printf "| 5 | Wine on Mesa: GLSL `begin` + `end` of the DLL, next to the minimal sequence (35 calls) through the same opengl32 | %.0f ns | %.0f ns | %s (min %s, max %s, cv %s%%) | <= 1.3 | %s |\n",
            lib, min, f[2], f[4], f[6], f[8], (f[2] <= 1.3 ? "met" : sprintf("missed by %.0f%%", (f[2] / 1.3 - 1) * 100))
    }' >>"$host_rows"
else
    echo "| 5 | Wine on Mesa: GLSL pair next to the minimal sequence | n/a | n/a | n/a | <= 1.3 | not measured (needs wine, Xvfb and MinGW-w64: scripts/install-deps.sh all; see $out/wine.txt) |" >>"$host_rows"
fi
if [ -n "$wine_cg_line" ]; then
    echo "$wine_cg_line" | awk '{
        line = $0
        match(line, /library [0-9.]+ ns/); lib = substr(line, RSTART + 8, RLENGTH - 11)
        match(line, /by hand [0-9.]+ ns/); hand = substr(line, RSTART + 8, RLENGTH - 11)
        match(line, /by hand [0-9]+ runtime calls/); calls = substr(line, RSTART + 8, RLENGTH - 22)
        match(line, /ratio [0-9.]+ \(min [0-9.]+, max [0-9.]+, cv [0-9.]+%/)
        split(substr(line, RSTART, RLENGTH), f, /[ (),%]+/)
        printf "| 5b | Wine, NVIDIA Cg runtime (cg-wine) through the i386 legacy-GL layer: Cg `begin` + `end` of the DLL, next to the same runtime calls by hand (%s) through the same cg.dll and cgGL.dll | %.0f ns | %.0f ns | %s (min %s, max %s, cv %s%%) | none | - |\n",
            calls, lib, hand, f[2], f[4], f[6], f[8]
    }' >>"$host_rows"
else
    echo "| 5b | Wine, NVIDIA Cg runtime: Cg pair next to the same runtime calls by hand | n/a | n/a | n/a | none | not measured (see $out/wine-cg.txt) |" >>"$host_rows"
fi
{
    echo
    echo "| item | measurement | now | before | ratio | target | result |"
    echo "|---|---|---|---|---|---|---|"
    cat "$host_rows"
} | publish

# --- the quad view and the driver's deletion table -------------------------------
# Each configuration runs in a child process (a crash is a result, not the
# end of the run); Mesa's shader cache off and on in the one run.
quad_frames=${QUAD_FRAMES:-1000}
quad_repetitions=${QUAD_REPETITIONS:-3}
echo "== the quad view on Mesa, $quad_frames frames, $quad_repetitions repetitions" >&2
LP_NUM_THREADS=$lp_threads "$bin/tqs_bench_quad_view" "$quad_frames" "$quad_repetitions" \
    >"$out/quad-view.txt" 2>"$out/quad-view.log" || true
{
    echo
    echo "| item | measurement | four (or eight) viewers | two viewers | ratio | target | result |"
    echo "|---|---|---|---|---|---|---|"
    awk -v frames="$quad_frames" '
        $1 == "quad-view" {
            key = $3 "-" $5
            if ($6 == "frames") {
                for (i = 6; i < NF; i += 2) v[key, $i] = $(i + 1)
                ok[key] = 1
            } else {
                line = $0; sub(/^quad-view viewers [0-9]+ cache o[nf]+ /, "", line)
                failed[key] = line
            }
        }
        function visit(key) {
            if (key in ok) return sprintf("%.2f ms", v[key, "median_visit_us"] / 1000)
            return (key in failed) ? failed[key] : "not measured"
        }
        function ratio(many, cache, target, what,    a, b, r) {
            a = many "-" cache; b = "2-" cache
            if (!(a in ok) || !(b in ok)) {
                printf "| 7 | %s | %s | %s | - | %s | not met |\n", what, visit(a), visit(b), target == "" ? "none" : "<= " target
                return
            }
            r = v[a, "median_visit_us"] / v[b, "median_visit_us"]
            printf "| 7 | %s | %s | %s | %.2f | %s | %s |\n", what, visit(a), visit(b), r,
                target == "" ? "none" : "<= " target,
                target == "" ? "-" : (r <= target + 0 ? "met" : sprintf("missed by %.0f%%", (r / target - 1) * 100))
        }
        function counts(name,    c, out, n, key) {
            out = ""
            split("2 4 8", n, " ")
            for (c = 1; c <= 3; ++c) {
                key = n[c] "-off"
                out = out (c > 1 ? ", " : "") n[c] ": " ((key in ok) ? v[key, name] : "-")
                # A configuration that ran out of time says after how many frames.
                if ((key in ok) && v[key, "frames"] < frames) out = out " in " v[key, "frames"] " frames"
            }
            return out
        }
        END {
            ratio(4, "off", "1.1", "quad view on Mesa, median visit (make current, clear, lights, two parts, glFinish) after the first frame, shared viewers, shader cache off")
            ratio(4, "on", "", "the same, shader cache on")
            ratio(8, "off", "", "eight shared viewers next to two, shader cache off")
            printf "| 7 | programs built after the first frame over %d frames (viewers: count), cache off | %s | - | - | 0 | %s |\n",
                frames, counts("built_after_first_frame"),
                (v["2-off", "built_after_first_frame"] + v["4-off", "built_after_first_frame"] + v["8-off", "built_after_first_frame"] == 0 && ("2-off" in ok) && ("4-off" in ok) && ("8-off" in ok)) ? "met" : "not met"
            printf "| 7 | live programs at the end (viewers: count), cache off | %s | - | - | <= 4 (a pair, one kept pair) | %s |\n",
                counts("live_programs"),
                (("2-off" in ok) && ("4-off" in ok) && ("8-off" in ok) && v["2-off", "live_programs"] <= 4 && v["4-off", "live_programs"] <= 4 && v["8-off", "live_programs"] <= 4) ? "met" : "not met"
        }' "$out/quad-view.txt"
    # A host's second initialize (after an edit) in viewer 1 during the quad view.
    LP_NUM_THREADS=$lp_threads "$bin/tqs_bench_quad_view" --initialize-again=2 20 1 \
        >"$out/quad-view-initialize-again.txt" 2>>"$out/quad-view.log" || true
    awk '$1 == "quad-view" {
            r = ($6 == "frames") ? "survived" : substr($0, index($0, $6))
            result[$5] = result[$5] (result[$5] == "" ? "" : ", ") $3 ": " r
            if ($6 != "frames") bad = 1
            seen = 1
        }
        END {
            printf "| 7 | a second `initialize` in viewer 1 at the start of frame 2, 20 frames, shared viewers (viewers: result) | cache off: %s; cache on: %s | - | - | no crash | %s |\n",
                result["off"], result["on"], (seen && !bad) ? "met" : "not met"
        }' "$out/quad-view-initialize-again.txt"
} | publish

# --- a long CAD session: many objects, re-applies over a quad view ------------
echo "== many objects of one material, re-applies over a quad view, objects alternating" >&2
LP_NUM_THREADS=$lp_threads "$bin/tqs_bench_many_objects" --cache \
    >"$out/many-objects.txt" 2>"$out/many-objects.log" || true
{
    echo
    echo "| item | measurement | now | against | ratio | target | result |"
    echo "|---|---|---|---|---|---|---|"
    awk '$1 == "many-objects" {
            key = $2 "-" $3 "-" $5
            if ($6 ~ /^(failed|crashed)/) { failed[key] = substr($0, index($0, $6)); next }
            for (i = 6; i < NF; i += 2) v[key, $(i)] = $(i + 1)
            ok[key] = 1
        }
        function verdict(r, target) { return r <= target + 0 ? "met" : sprintf("missed by %.0f%%", (r / target - 1) * 100) }
        END {
            split("1 10 100 1000", ns, " ")
            for (c = 0; c < 2; ++c) {
                cache = c == 0 ? "off" : "on"
                for (i = 1; i <= 4; ++i) {
                    key = "objects-" ns[i] "-" cache
                    if (!(key in ok)) { printf "| 8 | %s objects, cache %s | %s | | | | not met |\n", ns[i], cache, (key in failed) ? failed[key] : "not measured"; continue }
                    printf "| 8 | %s objects of one material in one context, cache %s: live programs; resident memory added (the same maps through the service alone) | %d programs; %.1f MB (%.1f MB) | - | - | 2 programs | %s |\n",
                        ns[i], cache, v[key, "live_programs"], v[key, "rss_added_kb"] / 1024, v[key, "maps_alone_kb"] / 1024,
                        v[key, "live_programs"] == 2 ? "met" : "not met"
                    if (ns[i] != "1")
                        printf "| 8 | the same: `initialize` + first `begin` of objects 2..%s (median) against the first, the service'"'"'s time excluded | %.2f ms | %.1f ms | %.4f | %s | %s |\n",
                            ns[i], v[key, "later_median_us"] / 1000, v[key, "first_us"] / 1000, v[key, "later_to_first"],
                            cache == "off" ? "<= 0.05" : "none", cache == "off" ? verdict(v[key, "later_to_first"], 0.05) : "-"
                }
                one = "objects-1-" cache; hundred = "objects-100-" cache
                if ((one in ok) && (hundred in ok)) {
                    limit = 1.2 * v[one, "rss_added_kb"] + v[hundred, "maps_alone_kb"]
                    printf "| 8 | resident memory added by 100 objects, against 1.2 x one object'"'"'s plus 100 objects'"'"' maps through the service alone, cache %s | %.1f MB | %.1f MB | %.2f | <= 1 | %s |\n",
                        cache, v[hundred, "rss_added_kb"] / 1024, limit / 1024, v[hundred, "rss_added_kb"] / limit, verdict(v[hundred, "rss_added_kb"] / limit, 1)
                }
                q = "reapply-4-" cache; o = "reapply-1-" cache
                if ((q in ok) && (o in ok)) {
                    printf "| 8 | fifty re-applies alternating two folders, quad view against one viewer, cache %s: live programs | %d | %d | - | <= 4 | %s |\n",
                        cache, v[q, "live_programs"], v[o, "live_programs"], v[q, "live_programs"] <= 4 ? "met" : "not met"
                    r = v[o, "rss_added_kb"] > 0 ? v[q, "rss_added_kb"] / v[o, "rss_added_kb"] : 0
                    printf "| 8 | the same: resident memory added | %.1f MB | %.1f MB | %.2f | <= 1.2 | %s |\n",
                        v[q, "rss_added_kb"] / 1024, v[o, "rss_added_kb"] / 1024, r, verdict(r, 1.2)
                }
                q = "alternate-4-" cache; o = "alternate-1-" cache
                if ((q in ok) && (o in ok)) {
                    r = v[q, "median_visit_us"] / v[o, "median_visit_us"]
                    printf "| 8 | 100 objects, two alternating in each visit, four shared viewers against one, cache %s: median visit | %.2f ms | %.2f ms | %.2f | %s | %s |\n",
                        cache, v[q, "median_visit_us"] / 1000, v[o, "median_visit_us"] / 1000, r,
                        cache == "off" ? "<= 1.1" : "none", cache == "off" ? verdict(r, 1.1) : "-"
                }
            }
        }' "$out/many-objects.txt"
} | publish

echo "== the driver: programs deleted while another context of the group is current" >&2
"$bin/tqs_mesa_delete_defect" >"$out/delete-defect.md" 2>&1 || true
{
    echo
    cat "$out/delete-defect.md"
    # Its count, as a row of the current table.
    echo
    echo "| item | measurement | count | - | - | target | result |"
    echo "|---|---|---|---|---|---|---|"
    awk '/^[0-9]+ cases, [0-9]+ crashed$/ { line = $0 }
        END {
            printf "| 7 | the driver (pure GL): a program deleted while another context of its share group is current, then drawn with (cases that crashed) | %s | - | - | none (the plug-in keeps out of them) | - |\n",
                (line == "") ? "not measured" : line
        }' "$out/delete-defect.md"
} | publish


# --- the Cg back end's quad view, through the legacy-GL layer ------------------------
# One perspective and three orthographic viewers sharing objects next to the
# same four views all in perspective, each layout in a child process, in one
# run; then the same run with the plug-in of CG_BASELINE_COMMIT (default
# 7f998fc, one pair compiled at a time), built once into the results folder.
cg_quad_frames=${CG_QUAD_FRAMES:-300}
cg_quad_repetitions=${CG_QUAD_REPETITIONS:-3}
cg_baseline_commit=${CG_BASELINE_COMMIT:-7f998fc}
cg_baseline=$out/cg-baseline-$cg_baseline_commit
cg_baseline_plugin=$cg_baseline/build/plugin/module/libtqs_PlasticMT11040u.so
if [ -x "$bin/tqs_bench_cg_quad_view" ]; then
    if [ ! -f "$cg_baseline_plugin" ]; then
        echo "== building the plug-in of $cg_baseline_commit for the Cg quad view" >&2
        rm -rf "$cg_baseline"
        mkdir -p "$cg_baseline/src"
        git archive "$cg_baseline_commit" | tar -x -C "$cg_baseline/src"
        { cmake -S "$cg_baseline/src" -B "$cg_baseline/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
          cmake --build "$cg_baseline/build" -j "$jobs" --target tqs_PlasticMT11040u; } \
            >"$cg_baseline.log" 2>&1 || echo "   the baseline did not build: $cg_baseline.log" >&2
    fi
    echo "== the Cg quad view through the legacy-GL layer, $cg_quad_frames frames, $cg_quad_repetitions repetitions" >&2
    : >"$out/cg-quad-view.txt"
    for side in now before; do
        plugin_arg=()
        if [ "$side" = before ]; then
            [ -f "$cg_baseline_plugin" ] || continue
            plugin_arg=(--plugin="$cg_baseline_plugin")
        fi
        LP_NUM_THREADS=$lp_threads LIBGL_ALWAYS_SOFTWARE=1 LD_LIBRARY_PATH=$layer_dir \
            LD_PRELOAD=$layer_dir/libGL.so.1 "$bin/tqs_bench_cg_quad_view" "${plugin_arg[@]}" \
            "$cg_quad_frames" "$cg_quad_repetitions" 2>>"$out/cg-quad-view.log" |
            sed "s/^/$side /" >>"$out/cg-quad-view.txt" || true
    done
fi
{
    echo
    echo "| item | measurement | now | before ($cg_baseline_commit) | ratio | target | result |"
    echo "|---|---|---|---|---|---|---|"
    awk -v commit="$cg_baseline_commit" '
        function median(side, layout, name,    n, i, j, t, a) {
            n = count[side, layout]
            if (n == 0) return -1
            for (i = 1; i <= n; ++i) a[i] = val[side, layout, i, name]
            for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
            return a[int((n + 1) / 2)]
        }
        $2 == "cg-quad-view" && $5 == "frames" {
            k = ++count[$1, $4]
            for (i = 5; i < NF; i += 2) val[$1, $4, k, $i] = $(i + 1)
        }
        $2 == "cg-quad-view" && $5 != "frames" { failed[$1, $4] = substr($0, index($0, $5)) }
        function ms(x) { return x < 0 ? "not measured" : sprintf("%.2f ms", x / 1000) }
        END {
            mixed = median("now", "mixed", "median_visit_us"); persp = median("now", "perspective", "median_visit_us")
            bmixed = median("before", "mixed", "median_visit_us"); bpersp = median("before", "perspective", "median_visit_us")
            if (mixed < 0 || persp < 0) {
                printf "| Cg quad | Cg quad view through the legacy-GL layer | not measured %s %s | | - | <= 1.1 | not met |\n", failed["now", "mixed"], failed["now", "perspective"]
                exit
            }
            r = mixed / persp
            printf "| Cg quad | Cg quad view through the legacy-GL layer, median visit (make current, clear, lights, one part, glFinish) after the first frame: one perspective and three orthographic viewers sharing objects next to all four perspective, one run | %s mixed, %s all perspective | %s mixed, %s all perspective | %.2f (before %s) | <= 1.1 | %s |\n",
                ms(mixed), ms(persp), ms(bmixed), ms(bpersp), r,
                (bmixed < 0 || bpersp < 0) ? "-" : sprintf("%.2f", bmixed / bpersp),
                r <= 1.1 ? "met" : sprintf("missed by %.0f%%", (r / 1.1 - 1) * 100)
            c = median("now", "mixed", "compiles_after_initialize"); s = median("now", "mixed", "service_calls_after_initialize")
            bc = median("before", "mixed", "compiles_after_initialize"); bs = median("before", "mixed", "service_calls_after_initialize")
            printf "| Cg quad | compiles (cgCreateProgram*) and texture-service calls after `initialize`, mixed projections, shared viewers | %d compiles, %d service calls | %s | - | 0 and 0 | %s |\n",
                c, s, bc < 0 ? "not measured" : sprintf("%d compiles, %d service calls", bc, bs),
                (c == 0 && s == 0) ? "met" : "not met"
            ni = median("now", "mixed", "initialize_ms"); bi = median("before", "mixed", "initialize_ms")
            printf "| Cg quad | the first `initialize` (a new object in a new process: four programs compiled now, two before, and the maps) | %.1f ms | %s | %s | none | - |\n",
                ni, bi < 0 ? "not measured" : sprintf("%.1f ms", bi), bi <= 0 ? "-" : sprintf("%.2f", ni / bi)
        }' "$out/cg-quad-view.txt"
} | publish

# The driver through the layer: NV vertex programs deleted across contexts.
if [ -x "$bin/tqs_legacy_gl_nv_delete_table" ]; then
    echo "== the driver through the legacy-GL layer: NV vertex programs deleted across contexts" >&2
    LIBGL_ALWAYS_SOFTWARE=1 LD_LIBRARY_PATH=$layer_dir LD_PRELOAD=$layer_dir/libGL.so.1 \
        "$bin/tqs_legacy_gl_nv_delete_table" >"$out/nv-delete-table.md" 2>&1 || true
    {
        echo
        cat "$out/nv-delete-table.md"
    } | publish
fi

# --- the current table at the top of BENCHMARKS.md -------------------------------
# One line per published row: its figure (the ratio where the row has one,
# else its first value) beside its target and result.
markdown=${BENCH_MARKDOWN:-BENCHMARKS.md}
current=$out/current-table.md
{
    commit=$(git rev-parse --short HEAD)
    git diff --quiet HEAD -- || commit="$commit with uncommitted changes"
    echo "Run of $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit, $repetitions repetitions (medians), LP_NUM_THREADS=$lp_threads for Mesa."
    echo "Machine: $(uname -srm), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) CPUs."
    echo
    echo "| item | measurement | figure | target | result |"
    echo "|---|---|---|---|---|"
    awk -F'|' 'NF == 9 && $2 !~ /^ *(item|-+) *$/ {
            for (i = 2; i <= 8; ++i) { gsub(/^ +| +$/, "", $i) }
            figure = $4
            if ($6 != "-" && $6 != "" && $6 != "n/a") figure = $6 "; " $4 " next to " $5
            printf "| %s | %s | %s | %s | %s |\n", $2, $3, figure, $7, $8
        }' "$out/table.md"
    echo
} >"$current"
if [ "$markdown" = none ]; then
    echo "== current table in $current (BENCH_MARKDOWN=none: no file rewritten)" >&2
elif ! grep -q '^<!-- bench.sh current table: begin' "$markdown" ||
    ! grep -q '^<!-- bench.sh current table: end' "$markdown"; then
    echo "== $markdown has no current-table markers: not rewritten; the table is in $current" >&2
    exit 1
else
    awk -v table="$current" '
        /^<!-- bench.sh current table: begin/ {
            print
            while ((getline line < table) > 0) print line
            skipping = 1
            next
        }
        /^<!-- bench.sh current table: end/ { skipping = 0 }
        !skipping' "$markdown" >"$out/markdown.tmp"
    mv "$out/markdown.tmp" "$markdown"
    echo "== current table written into $markdown" >&2
fi
