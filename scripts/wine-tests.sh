#!/usr/bin/env bash
# Runs the Windows suite: the 32-bit DLL loaded by a Windows test program under
# Wine, with WGL on Mesa in a private Xvfb server, and tqs-preview.exe against
# the Linux tqs-preview. Needs no display, no terminal and no Wine setup of the
# caller: it installs Wine when missing, makes a throw-away prefix, and removes
# everything it started when it ends.
#
# Two sets of cases: tqs_wine_tests.exe with the DLL importing the Cg runtime
# stand-in (tests/fakes/cgrt), and tqs_wine_cg_tests.exe plus a pair of Cg
# pictures with the DLL importing NVIDIA's runtime: cg.dll and cgGL.dll as Wine
# builtins over the Linux i386 libCg and libCgGL, and the i386 legacy-GL layer
# in the process (tools/cg-wine, built by the linux preset when the i386
# packages of scripts/install-deps.sh are there).
#
# usage: scripts/wine-tests.sh [--build-dir DIR] [--linux-build-dir DIR] [--runs N]
#                               [--pictures DIR]
#   --build-dir        the win32 build (default build/win32)
#   --linux-build-dir  the Linux build: its tqs-preview and demo data (default build/linux)
#   --runs N           run the test program N times in a row (default 1)
#   --pictures DIR     keep the rendered pictures there (default: removed at the end)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build_dir=$root/build/win32
linux_build_dir=$root/build/linux
runs=1
pictures=""
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) build_dir=$(realpath "$2"); shift 2 ;;
        --linux-build-dir) linux_build_dir=$(realpath "$2"); shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --pictures) mkdir -p "$2"; pictures=$(realpath "$2"); shift 2 ;;
        *) echo "usage: $0 [--build-dir DIR] [--linux-build-dir DIR] [--runs N] [--pictures DIR]" >&2
           exit 2 ;;
    esac
done

# JOBS=N (default: every CPU) sets the build's parallel jobs.
. "$root/scripts/lib/jobs.sh"

# Wine never asks anything; make sure nothing it starts can wait for input.
exec </dev/null

say() { printf 'wine-tests: %s\n' "$*"; }
fail() { printf 'wine-tests: FAILED: %s\n' "$*" >&2; exit 1; }

# Runs one step under a time limit; a step that hangs or fails stops the run
# with a message naming it.
step() {
    local limit=$1 name=$2
    shift 2
    local rc=0
    timeout --kill-after=10 "$limit" "$@" || rc=$?
    if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
        fail "$name: no result after ${limit}s"
    elif [ $rc -ne 0 ]; then
        fail "$name: exit status $rc"
    fi
}

# --- packages ---------------------------------------------------------------
packages=(wine wine32:i386 libgl1:i386 libglx0:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386 xvfb)
missing=()
for pkg in "${packages[@]}"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo -n)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        say "adding the i386 architecture"
        "${sudo[@]}" dpkg --add-architecture i386 || fail "dpkg --add-architecture i386"
    fi
    say "installing ${missing[*]}"
    step 600 "apt-get update" "${sudo[@]}" apt-get update -q
    step 1200 "apt-get install" "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q "${missing[@]}"
fi
command -v wine >/dev/null || fail "wine is not on PATH after installation"

# --- build products -----------------------------------------------------------
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    if [ "$build_dir" = "$root/build/win32" ]; then
        step 300 "configure win32" cmake --preset win32
    else
        fail "$build_dir is not a configured build"
    fi
fi
step 1200 "build win32" cmake --build "$build_dir" -j "$jobs" --target \
    tqs_PlasticMT11040u cgrt_cg cgrt_cggl tqs_wine_tests tqs_wine_cg_tests tqs_image_compare \
    tqs-preview
# The real runtime's Wine side comes from the Linux build; its configure
# writes cg-wine.env when the i386 tools are there and says otherwise why not.
cg_wine_env=$linux_build_dir/tools/cg-wine/cg-wine.env
[ -f "$cg_wine_env" ] || fail "no Wine build of the real Cg runtime in $linux_build_dir" \
    "(scripts/install-deps.sh all, then configure the linux preset again; its configure" \
    "names what is missing)"
step 1200 "build linux (cg-wine, legacy-GL layer, tqs-preview)" cmake --build "$linux_build_dir" \
    -j "$jobs" --target cg_wine legacy_gl tqs-preview
CG_WINE_DLL_DIR=$(sed -n 's/^CG_WINE_DLL_DIR=//p' "$cg_wine_env")
CG_WINE_LAYER_DIR=$(sed -n 's/^CG_WINE_LAYER_DIR=//p' "$cg_wine_env")
for f in "$CG_WINE_DLL_DIR/cg.dll" "$CG_WINE_DLL_DIR/cg.dll.so" "$CG_WINE_DLL_DIR/cggl.dll" \
         "$CG_WINE_DLL_DIR/cggl.dll.so" "$CG_WINE_LAYER_DIR/libGL.so.1"; do
    [ -f "$f" ] || fail "$f is missing after building cg_wine"
done

# First file of that name below the build dir: not a packaged copy, nor one of
# the older trees scripts/bench.sh builds in bench-results/ for its baselines.
find_one() {
    find "$1" -name "$2" -type f -not -path '*/CMakeFiles/*' -not -path '*/_CPack_Packages/*' \
        -not -path '*/bench-results/*' -print -quit
}
dll=$(find_one "$build_dir" tqs_PlasticMT11040u.dll)
cg_dll=$(find_one "$build_dir" cg.dll)
cggl_dll=$(find_one "$build_dir" cgGL.dll)
tests_exe=$(find_one "$build_dir" tqs_wine_tests.exe)
cg_tests_exe=$(find_one "$build_dir" tqs_wine_cg_tests.exe)
compare_exe=$(find_one "$build_dir" tqs_image_compare.exe)
preview_exe=$(find_one "$build_dir" tqs-preview.exe)
for f in dll cg_dll cggl_dll tests_exe cg_tests_exe compare_exe preview_exe; do
    [ -n "${!f}" ] || fail "no ${f//_/.} in $build_dir (build the win32 preset first)"
done
# The maps are computed by a build-machine tool, so the demo data comes from
# the Linux build, like the Linux tqs-preview the pictures are compared with.
data_dir=""
for d in "$build_dir/data" "$linux_build_dir/data"; do
    if [ -d "$d/gl2" ] && [ -d "$d/textures" ]; then
        data_dir=$d
        break
    fi
done
[ -n "$data_dir" ] || fail "no demo data in $build_dir/data or $linux_build_dir/data (build the linux preset first)"
flat_data_dir=$linux_build_dir/data-variants/flat
[ -d "$flat_data_dir/textures" ] || fail "no flat-normal data variant in $flat_data_dir"
linux_preview=$(find_one "$linux_build_dir" tqs-preview)
[ -n "$linux_preview" ] || fail "no Linux tqs-preview in $linux_build_dir (build the linux preset first)"

# --- scratch space, cleaned up on every exit -----------------------------------
. "$root/scripts/lib/wine-session.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/tqs-wine.XXXXXX")
[ -n "$pictures" ] || pictures=$work/pictures
cleanup() {
    local rc=$?
    wine_session_stop
    rm -rf "$work"
    exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- X server and Wine prefix -------------------------------------------------------
wine_session_start "$work" || fail "starting Xvfb and the Wine prefix"
say "Xvfb on $DISPLAY"

# --- side by side: the DLL, the Cg runtime stand-ins and the programs ----------------
stage=$work/stage
mkdir -p "$stage" "$pictures"
cp "$dll" "$cg_dll" "$cggl_dll" "$tests_exe" "$compare_exe" "$preview_exe" "$stage/"
ln -s "$data_dir" "$stage/data"
ln -s "$flat_data_dir" "$stage/data-flat"
cd "$stage"
win_stage=$(timeout 60 winepath -w "$stage") || fail "winepath"
win_pictures=$(timeout 60 winepath -w "$pictures") || fail "winepath"

# --- the test program ------------------------------------------------------------
for run in $(seq 1 "$runs"); do
    say "tqs_wine_tests.exe, run $run of $runs"
    step 300 "tqs_wine_tests.exe (run $run)" wine tqs_wine_tests.exe --picture-dir="$win_pictures"
done

# --- tqs-preview.exe without the Cg runtime: the missing imports named ---------------
say "tqs-preview.exe where cg.dll and cgGL.dll cannot be found"
step 600 "missing-imports-test.sh" "$root/tests/wine/missing-imports-test.sh" "$work" "$dll" \
    "$cg_dll" "$cggl_dll" "$preview_exe" "$data_dir"

# --- tqs-preview.exe against the Linux tqs-preview -----------------------------------
# Each scene is rendered by both and compared. The normal map's fine grain
# aliases a little differently on the two builds of Mesa, which the default
# limits of the comparison allow; with the flat normal map the pictures must
# be the same but for rounding.
scenes=(
    "default||"
    "ortho|--projection ortho|"
    "bushing|--mesh bushing --two-sided|"
    "transparent|--no-material-lighting --transparency 0.4 --checker --blend one_minus_src_alpha|"
    "flat|--data-variant flat|--max-mean=0.5 --tolerance=4 --min-close=0.999 --block-tolerance=1"
)
render_pair() {  # name, preview options; writes $pictures/<name>-{linux,wine}.png
    local name=$1 options=$2 linux_data=$data_dir wine_data=$win_stage\\data
    if [[ "$options" == *"--data-variant flat"* ]]; then
        options=${options//--data-variant flat/}
        linux_data=$flat_data_dir
        wine_data=$win_stage\\data-flat
    fi
    # shellcheck disable=SC2086
    step 120 "tqs-preview (Linux), scene $name" "$linux_preview" --data "$linux_data" \
        --size 256x256 $options --output "$pictures/$name-linux.png" >/dev/null
    # shellcheck disable=SC2086
    step 120 "tqs-preview.exe, scene $name" wine tqs-preview.exe --data "$wine_data" \
        --plugin "$win_stage\\tqs_PlasticMT11040u.dll" --size 256x256 $options \
        --output "$win_pictures\\$name-wine.png" >/dev/null
}
for scene in "${scenes[@]}"; do
    IFS='|' read -r name options limits <<<"$scene"
    say "scene $name: tqs-preview (Linux) and tqs-preview.exe (Wine)"
    render_pair "$name" "$options"
    # shellcheck disable=SC2086
    step 60 "pictures of scene $name differ" wine tqs_image_compare.exe \
        "$win_pictures\\$name-linux.png" "$win_pictures\\$name-wine.png" $limits
done
# The comparison must be able to tell scenes apart at these limits.
say "comparison self-check: two different scenes must differ"
rc=0
timeout 60 wine tqs_image_compare.exe "$win_pictures\\default-linux.png" \
    "$win_pictures\\ortho-wine.png" >/dev/null || rc=$?
[ $rc -eq 1 ] || fail "the comparison did not tell the perspective and orthographic scenes apart (status $rc)"

# --- the Cg object on NVIDIA's runtime ----------------------------------------------
# A folder of its own: the DLL next to the fake PE stubs of cg.dll and cgGL.dll,
# which make Wine load the builtins from WINEDLLPATH. The layer is preloaded
# into the 32-bit Wine loader only (started directly, not through the wine
# script, whose 64-bit shell would refuse an i386 preload with a warning), and
# found first on LD_LIBRARY_PATH by Wine's X11 driver and by libCgGL, which
# both open libGL.so.1 by name.
cg_stage=$work/stage-cg
mkdir -p "$cg_stage"
cp "$dll" "$cg_tests_exe" "$compare_exe" "$preview_exe" "$CG_WINE_DLL_DIR/cg.dll" \
    "$CG_WINE_DLL_DIR/cggl.dll" "$cg_stage/"
ln -s "$data_dir" "$cg_stage/data"
cd "$cg_stage"
win_cg_stage=$(timeout 60 winepath -w "$cg_stage") || fail "winepath"
wine_loader=/usr/lib/wine/wine
[ -x "$wine_loader" ] || fail "no 32-bit Wine loader at $wine_loader (Debian: wine32:i386)"
# The server the loader would start is the wine script's; one of its own,
# started before, keeps the preload out of it. A server still running from
# the runs above refuses -p, so that one is waited out first.
timeout 60 wineserver -w || fail "wineserver -w"
timeout 60 wineserver -p || fail "starting a persistent wineserver"
# A Windows program with the real runtime and the layer: "${on_real_cg[@]}" PROGRAM ...
on_real_cg=(env WINEDLLPATH="$CG_WINE_DLL_DIR" LD_LIBRARY_PATH="$CG_WINE_LAYER_DIR"
            LD_PRELOAD="$CG_WINE_LAYER_DIR/libGL.so.1" "$wine_loader")
for run in $(seq 1 "$runs"); do
    say "tqs_wine_cg_tests.exe on NVIDIA's Cg runtime, run $run of $runs"
    step 300 "tqs_wine_cg_tests.exe (run $run)" "${on_real_cg[@]}" tqs_wine_cg_tests.exe
done

# The DLL's Cg pictures against the Linux plug-in's through the layer, the same
# scene in both projections: within 2 levels in every channel of every pixel.
linux_layer_dir=$linux_build_dir/tools/legacy-gl/lib
cg_limits="--tolerance=2 --min-close=1 --max-mean=2 --block-tolerance=2"
for projection in perspective ortho; do
    say "Cg scene $projection: tqs-preview (Linux) and tqs-preview.exe on NVIDIA's runtime"
    step 120 "tqs-preview (Linux, Cg), scene $projection" env LD_LIBRARY_PATH="$linux_layer_dir" \
        LD_PRELOAD="$linux_layer_dir/libGL.so.1" "$linux_preview" --data "$data_dir" \
        --backend cg --projection "$projection" --size 256x256 \
        --output "$pictures/cg-$projection-linux.png" >/dev/null
    step 120 "tqs-preview.exe (Cg), scene $projection" "${on_real_cg[@]}" tqs-preview.exe \
        --data "$win_cg_stage\\data" --plugin "$win_cg_stage\\tqs_PlasticMT11040u.dll" \
        --backend cg --projection "$projection" --size 256x256 \
        --output "$win_pictures\\cg-$projection-wine.png" >/dev/null
    # shellcheck disable=SC2086
    step 60 "Cg pictures of scene $projection differ" wine tqs_image_compare.exe \
        "$win_pictures\\cg-$projection-linux.png" "$win_pictures\\cg-$projection-wine.png" \
        $cg_limits
done
say "comparison self-check: the two Cg projections must differ at the Cg limits"
rc=0
# shellcheck disable=SC2086
timeout 60 wine tqs_image_compare.exe "$win_pictures\\cg-perspective-linux.png" \
    "$win_pictures\\cg-ortho-wine.png" $cg_limits >/dev/null || rc=$?
[ $rc -eq 1 ] || fail "the comparison did not tell the Cg projections apart (status $rc)"

say "all passed"
