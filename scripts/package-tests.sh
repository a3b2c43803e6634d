#!/usr/bin/env bash
# The release packages' test: builds both packages (scripts/package.sh),
# unpacks each into an empty folder and uses only what it holds.
#
#   Linux: the unpacked tree holds exactly the files of
#     tests/package/manifest-linux.txt; its libraries carry no path into a
#     build tree; bin/tqs-preview, run with a bare environment from an empty
#     folder, reports the project version, defaults to the unpacked lib/ and
#     share/ paths, renders a picture that is not blank while loading the
#     plug-in from the unpacked lib/ and the Cg runtime from the system (the
#     package carries none), and --check finds nothing wrong with the
#     unpacked data.
#   Windows (Wine, Xvfb on a free display, a throw-away prefix): the unpacked
#     folder holds exactly the files of tests/package/manifest-win32.txt;
#     tqs_package_check.exe, kept outside that folder, loads the unpacked DLL
#     by full path and initializes the GLSL object on the unpacked data; the
#     unpacked tqs-preview.exe renders with its defaults. The package does not
#     carry the Cg runtime (NVIDIA's, which the system provides), so the
#     test plays the system's part: the stand-in cg.dll and cgGL.dll of the
#     win32 build tree, copied into a folder of their own on WINEPATH. Without
#     that folder the DLL must not load.
#   Both, the host's kit: LICENSE is the repository's; README.txt names the
#     version, what initialize is given, the thread and shared-context rules
#     and the Cg runtime; include/tqs_PlasticMT11040u holds the library's own
#     host-facing headers, byte for byte, and each compiles alone; the
#     host-example sources, configured and built as a project of their own
#     against the unpacked tree (cross-built for Windows), run against the
#     unpacked module and data and draw a GLSL frame that is lit in the
#     colour the example passes (example_lit_rule below).
#     Windows: the DLL's version resource carries the project version.
#   Self-check: the same checks on an unpacked tree with gl2/kv_Bump.frag
#     removed must fail.
#
# usage: scripts/package-tests.sh [--linux-build-dir DIR] [--win32-build-dir DIR] [--no-wine]
#                                  [--pictures DIR]
#   --linux-build-dir  Linux build tree (default build/linux)
#   --win32-build-dir  win32 build tree (default build/win32)
#   --no-wine          skip the Windows package's checks
#   --pictures DIR     keep the rendered pictures there (linux.png, win32.png)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

linux_build_dir=$root/build/linux
win32_build_dir=$root/build/win32
wine_checks=1
pictures=""
while [ $# -gt 0 ]; do
    case "$1" in
        --linux-build-dir) linux_build_dir=$(realpath -m "$2"); shift 2 ;;
        --win32-build-dir) win32_build_dir=$(realpath -m "$2"); shift 2 ;;
        --no-wine) wine_checks=0; shift ;;
        --pictures) mkdir -p "$2"; pictures=$(realpath "$2"); shift 2 ;;
        *) echo "usage: $0 [--linux-build-dir DIR] [--win32-build-dir DIR] [--no-wine] [--pictures DIR]" >&2
           exit 2 ;;
    esac
done

exec </dev/null
unset WINEPATH

say() { printf 'package-tests: %s\n' "$*"; }
fail() { printf 'package-tests: FAILED: %s\n' "$*" >&2; exit 1; }
# A failed check inside a check function: says why and makes it return 1.
problem() { printf 'package-tests:   PROBLEM: %s\n' "$*" >&2; }

# limited SECONDS NAME COMMAND...: runs the command under a time limit; its
# status, with a message when it hung.
limited() {
    local limit=$1 name=$2 rc=0
    shift 2
    timeout --kill-after=10 "$limit" "$@" || rc=$?
    if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
        problem "$name: no result after ${limit}s"
    fi
    return $rc
}

version=$(sed -n 's/^project(tqs_PlasticMT11040u VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

# --- the packages -----------------------------------------------------------------
package_options=(--linux-build-dir "$linux_build_dir" --win32-build-dir "$win32_build_dir")
package_paths=$(timeout 3600 scripts/package.sh "${package_options[@]}") || fail "scripts/package.sh"
mapfile -t packages <<<"$package_paths"
[ ${#packages[@]} -eq 2 ] || fail "scripts/package.sh printed ${#packages[@]} paths, not 2"
linux_package=${packages[0]}
win32_package=${packages[1]}
for p in "$linux_package" "$win32_package"; do
    say "package $p"
    case "$(basename "$p")" in
        tqs_PlasticMT11040u-"$version"-*) ;;
        *) fail "$(basename "$p") does not carry the project version $version" ;;
    esac
done

# The checking tools: built in the trees, never unpacked beside the product.
cmake --build "$linux_build_dir" --target tqs_picture_check >/dev/null || fail "build tqs_picture_check"
picture_check=$linux_build_dir/tests/package/tqs_picture_check
# The host example draws its square in 0x002050E0 (224, 80, 32) under a
# white point light: the square's mean colour lies within 10 degrees of that
# colour (as RGB vectors; on Mesa 6.4), and its brightest 1% of pixels lies
# at least 25 levels of luminance above its mean (48 on Mesa).
example_lit_rule="0x002050E0 10 25"
if [ $wine_checks -eq 1 ]; then
    cmake --build "$win32_build_dir" --target tqs_package_check cgrt_cg cgrt_cggl >/dev/null ||
        fail "build tqs_package_check and the Cg stand-in"
fi

# --- scratch space, cleaned up on every exit ------------------------------------------
. "$root/scripts/lib/wine-session.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/tqs-package.XXXXXX")
cleanup() {
    local rc=$?
    wine_session_stop
    rm -rf "$work"
    exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# unpack PACKAGE FOLDER: extracts into the new, empty FOLDER and prints the
# one top folder the package holds.
unpack() {
    local package=$1 dest=$2
    mkdir "$dest"
    (cd "$dest" && cmake -E tar xf "$package") || fail "cannot unpack $package"
    local entries=("$dest"/*)
    if [ ${#entries[@]} -ne 1 ] || [ ! -d "${entries[0]}" ]; then
        fail "$package does not hold exactly one top folder"
    fi
    printf '%s\n' "${entries[0]}"
}

# check_manifest TREE MANIFEST: the tree holds exactly the listed files.
check_manifest() {
    local tree=$1 manifest=$2 missing extra
    missing=$(comm -23 <(grep -v '^#' "$manifest" | sort) \
                       <(cd "$tree" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort))
    extra=$(comm -13 <(grep -v '^#' "$manifest" | sort) \
                     <(cd "$tree" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort))
    [ -z "$missing" ] || problem "missing from the package: $(tr '\n' ' ' <<<"$missing")"
    [ -z "$extra" ] || problem "in the package but not in $(basename "$manifest"): $(tr '\n' ' ' <<<"$extra")"
    [ -z "$missing" ] && [ -z "$extra" ]
}

# Prefix for a command run with an environment that names nothing of the build.
bare=(env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C)

# --- the host's kit, in both packages -------------------------------------------------
# kit_checks TREE DOC_DIR CXX: LICENSE and README.txt in DOC_DIR, the headers
# in TREE/include, each compiled alone with CXX; 1 on the first failure.
kit_checks() {
    local tree=$1 doc=$2 cxx=$3 header phrase
    [ -f "$doc/LICENSE" ] && cmp -s <(tr -d '\r' <"$doc/LICENSE") LICENSE ||
        { problem "$doc/LICENSE is not the repository's LICENSE"; return 1; }
    [ -f "$doc/README.txt" ] || { problem "no $doc/README.txt"; return 1; }
    for phrase in "tqs_PlasticMT11040u $version" "initialize(directory)" "holds gl2, cg and textures" \
                  "One thread." "Shared contexts." "Not detected: one viewer whose only context is destroyed" \
                  "The Cg runtime"; do
        tr -d '\r' <"$doc/README.txt" | tr '\n' ' ' | tr -s ' ' | grep -qF "$phrase" ||
            { problem "README.txt does not say \"$phrase\""; return 1; }
    done
    for header in ShaderObject.h TextureService.h Factory.h; do
        local installed=$tree/include/tqs_PlasticMT11040u/$header
        cmp -s "$installed" "plugin/$header" ||
            { problem "include/tqs_PlasticMT11040u/$header is not plugin/$header"; return 1; }
        if grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$installed" >&2; then
            problem "$header includes a header of the project"
            return 1
        fi
        "$cxx" -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I "$tree/include" -x c++ - \
            <<<"#include <tqs_PlasticMT11040u/$header>" >&2 ||
            { problem "$header does not compile on its own ($cxx)"; return 1; }
    done
    local others
    others=$(cd "$tree/include" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
    [ "$others" = "tqs_PlasticMT11040u/Factory.h tqs_PlasticMT11040u/ShaderObject.h tqs_PlasticMT11040u/TextureService.h " ] ||
        { problem "include/ holds $others"; return 1; }
}

# build_example SOURCE BUILD [cmake options...]: configures and builds the
# unpacked host example as a project of its own, with a bare environment.
build_example() {
    local source=$1 build=$2
    shift 2
    "${bare[@]}" cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release "$@" \
        >"$build.log" 2>&1 && "${bare[@]}" cmake --build "$build" >>"$build.log" 2>&1 ||
        { problem "the host example does not build: $(grep -iE 'error' "$build.log" | head -n 5)"; return 1; }
}

# --- Linux --------------------------------------------------------------------------
# linux_checks TREE NAME [no-manifest]: every Linux check on the unpacked
# TREE (the file list too unless no-manifest); 1 on the first failure.
linux_checks() {
    local tree=$1 name=$2 out=$work/$2 manifest=${3:-manifest}
    local lib=$tree/lib data=$tree/share/tqs_PlasticMT11040u preview=$tree/bin/tqs-preview
    local doc=$tree/share/doc/tqs_PlasticMT11040u
    mkdir -p "$out/cwd" "$work/home"
    if [ "$manifest" = manifest ]; then
        check_manifest "$tree" tests/package/manifest-linux.txt || return 1
    fi
    kit_checks "$tree" "$doc" g++ || return 1

    local so
    for so in "$lib"/*.so; do
        # shellcheck disable=SC2016 # the linker's literal $ORIGIN
        if readelf -d "$so" | grep -E 'R(UN)?PATH' | grep -vqF '[$ORIGIN]'; then
            problem "$(basename "$so") searches outside its own folder: $(readelf -d "$so" | grep -E 'R(UN)?PATH')"
            return 1
        fi
    done

    local text
    text=$(cd "$out/cwd" && "${bare[@]}" "$preview" --version) || { problem "tqs-preview --version"; return 1; }
    [ "$text" = "tqs-preview $version" ] || { problem "--version printed \"$text\""; return 1; }
    text=$(cd "$out/cwd" && "${bare[@]}" "$preview" --help) || { problem "tqs-preview --help"; return 1; }
    grep -qF "default $data" <<<"$text" || { problem "the default data directory is not $data"; return 1; }
    grep -qF "$lib/libtqs_PlasticMT11040u.so" <<<"$text" ||
        { problem "the default plug-in is not $lib/libtqs_PlasticMT11040u.so"; return 1; }

    # Renders with the defaults; the loader's trace shows where every
    # library came from.
    (cd "$out/cwd" && limited 120 "tqs-preview render" "${bare[@]}" LD_DEBUG=libs "$preview" \
        --size 256x256 --output "$out/picture.png" >"$out/render.log" 2>"$out/ld.log") ||
        { problem "tqs-preview did not render: $(grep -v '^ *[0-9]*:' "$out/ld.log" | tail -n 5)"; return 1; }
    local loaded
    loaded=$(grep -o "calling init: .*/libtqs_PlasticMT11040u.so\$" "$out/ld.log" | sed 's/calling init: //')
    [ "$loaded" = "$lib/libtqs_PlasticMT11040u.so" ] ||
        { problem "libtqs_PlasticMT11040u.so was loaded from \"$loaded\", not $lib"; return 1; }
    # The Cg runtime is the system's (the Cg Toolkit's libcg and libcggl), not
    # a copy in the package.
    for so in libCg.so libCgGL.so; do
        loaded=$(grep -o "calling init: .*/$so\$" "$out/ld.log" | sed 's/calling init: //')
        [ -n "$loaded" ] || { problem "$so was not loaded"; return 1; }
        case "$loaded" in
            "$tree"/*) problem "$so was loaded from the package ($loaded), not the system"; return 1 ;;
        esac
    done
    if grep "calling init: " "$out/ld.log" | grep -qF "$root/"; then
        problem "a library was loaded from the source or build tree: $(grep "calling init: $root/" "$out/ld.log")"
        return 1
    fi
    "$picture_check" "$out/picture.png" 256 256 >"$out/picture.txt" ||
        { problem "the Linux picture is blank: $(cat "$out/picture.txt")"; return 1; }

    (cd "$out/cwd" && limited 120 "tqs-preview --check" "${bare[@]}" "$preview" --check "$data" \
        >"$out/check.log" 2>&1) ||
        { problem "tqs-preview --check on the unpacked data: $(grep PROBLEM "$out/check.log" | head -n 5)"; return 1; }

    build_example "$doc/host-example" "$out/example" || return 1
    (cd "$out/cwd" && limited 120 "host-example" "${bare[@]}" "$out/example/host-example" \
        "$lib/libtqs_PlasticMT11040u.so" "$data" "$out/example.ppm" >"$out/example-run.log" 2>&1) ||
        { problem "host-example: $(grep -E 'FAILED|initialize|frame' "$out/example-run.log" | head -n 5)"; return 1; }
    "$picture_check" "$out/example.ppm" 128 128 $example_lit_rule >"$out/example.txt" ||
        { problem "the host example's frame is not lit in its colour: $(cat "$out/example.txt")"; return 1; }
    return 0
}

say "Linux: unpacking $(basename "$linux_package")"
linux_tree=$(unpack "$linux_package" "$work/linux")
linux_checks "$linux_tree" linux-run || fail "Linux package"
say "Linux: passed; picture $(cat "$work/linux-run/picture.txt")"
say "Linux: host example: $(tr '\n' ' ' <"$work/linux-run/example-run.log" | grep -o 'frame: [^O]*' | tr -s ' ')"
say "Linux: host example: $(tail -n 1 "$work/linux-run/example.txt" | sed 's/^[^:]*: //')"
[ -z "$pictures" ] || cp "$work/linux-run/picture.png" "$pictures/linux.png"

# --- Windows under Wine -----------------------------------------------------------------
start_wine() {
    wine_session_start "$work" || fail "starting Xvfb and the Wine prefix"
}

# win32_checks FOLDER NAME [no-manifest]: every Windows check on the unpacked
# FOLDER.
win32_checks() {
    local folder=$1 name=$2 out=$work/$2 manifest=${3:-manifest} win_folder text
    mkdir -p "$out/cwd"
    if [ "$manifest" = manifest ]; then
        check_manifest "$folder" tests/package/manifest-win32.txt || return 1
    fi
    win_folder=$(winepath -w "$folder")
    kit_checks "$folder" "$folder" i686-w64-mingw32-g++-posix || return 1

    (cd "$out/cwd" && limited 120 "tqs_package_check.exe" wine "$tools/tqs_package_check.exe" \
        "$win_folder" >"$out/check.log" 2>&1) ||
        { problem "tqs_package_check.exe: $(tr -d '\r' <"$out/check.log" | grep -E 'FAILED|initialize|isSupported|map .*FAILED' | head -n 8)"; return 1; }

    text=$(cd "$out/cwd" && limited 60 "tqs-preview.exe --version" wine "$folder/tqs-preview.exe" \
        --version | tr -d '\r') || { problem "tqs-preview.exe --version"; return 1; }
    [ "$text" = "tqs-preview $version" ] || { problem "tqs-preview.exe --version printed \"$text\""; return 1; }
    (cd "$out/cwd" && limited 120 "tqs-preview.exe render" wine "$folder/tqs-preview.exe" \
        --size 256x256 --output "$(winepath -w "$out")\\picture.png" >"$out/render.log" 2>&1) ||
        { problem "tqs-preview.exe did not render with its defaults: $(tr -d '\r' <"$out/render.log" | tail -n 5)"; return 1; }
    "$picture_check" "$out/picture.png" 256 256 >"$out/picture.txt" ||
        { problem "the Windows picture is blank: $(cat "$out/picture.txt")"; return 1; }
    (cd "$out/cwd" && limited 120 "tqs-preview.exe --check" wine "$folder/tqs-preview.exe" \
        --check "$win_folder\\data" >"$out/data-check.log" 2>&1) ||
        { problem "tqs-preview.exe --check on the unpacked data: $(tr -d '\r' <"$out/data-check.log" | grep PROBLEM | head -n 5)"; return 1; }

    build_example "$folder/host-example" "$out/example" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" || return 1
    (cd "$out/cwd" && limited 120 "host-example.exe" wine "$out/example/host-example.exe" \
        "$win_folder\\tqs_PlasticMT11040u.dll" "$win_folder\\data" "$(winepath -w "$out")\\example.ppm" \
        >"$out/example-run.log" 2>&1) ||
        { problem "host-example.exe: $(tr -d '\r' <"$out/example-run.log" | grep -E 'FAILED|initialize|frame' | head -n 5)"; return 1; }
    "$picture_check" "$out/example.ppm" 128 128 $example_lit_rule >"$out/example.txt" ||
        { problem "the Windows host example's frame is not lit in its colour: $(cat "$out/example.txt")"; return 1; }
    return 0
}

if [ $wine_checks -eq 1 ]; then
    say "Windows: unpacking $(basename "$win32_package")"
    win32_tree=$(unpack "$win32_package" "$work/win32")
    # The system's Cg runtime, and the checking program, each in a folder of
    # its own outside the unpacked one.
    mkdir -p "$work/system-cg" "$work/tools"
    for dll in cg.dll cgGL.dll; do
        found=$(find "$win32_build_dir/tests/fakes/cgrt" -name "$dll" -type f -print -quit)
        [ -n "$found" ] || fail "no $dll in $win32_build_dir/tests/fakes/cgrt"
        cp "$found" "$work/system-cg/"
    done
    tools=$work/tools
    cp "$win32_build_dir/tests/package/tqs_package_check.exe" "$tools/"
    start_wine
    say "Windows: Wine on $DISPLAY"

    # Without the system's Cg runtime the DLL cannot load: the package does
    # not carry it, and the check program really loads the unpacked DLL.
    mkdir -p "$work/no-cg"
    rc=0
    (cd "$work/no-cg" && limited 120 "tqs_package_check.exe without Cg" wine \
        "$tools/tqs_package_check.exe" "$(winepath -w "$win32_tree")" >"$work/no-cg/log" 2>&1) || rc=$?
    if [ $rc -ne 1 ] || ! tr -d '\r' <"$work/no-cg/log" | grep -q "FAILED: LoadLibrary"; then
        fail "without the system's Cg runtime the unpacked DLL still loaded (status $rc): $(tr -d '\r' <"$work/no-cg/log" | tail -n 3)"
    fi
    say "Windows: without cg.dll/cgGL.dll on the path the DLL does not load, as expected"

    WINEPATH=$(winepath -w "$work/system-cg")
    export WINEPATH
    win32_checks "$win32_tree" win32-run || fail "Windows package"
    tr -d '\r' <"$work/win32-run/check.log" | sed 's/^/    /'
    say "Windows: passed; picture $(cat "$work/win32-run/picture.txt")"
    say "Windows: host example: $(tr -d '\r' <"$work/win32-run/example-run.log" | tr '\n' ' ' | grep -o 'frame: [^O]*' | tr -s ' ')"
    say "Windows: host example: $(tail -n 1 "$work/win32-run/example.txt" | sed 's/^[^:]*: //')"
    [ -z "$pictures" ] || cp "$work/win32-run/picture.png" "$pictures/win32.png"
fi

# --- self-check: a package that lacks a file fails ------------------------------------------
# Each check set runs twice on a tree without gl2/kv_Bump.frag: with the file
# list, and without it to show what the checks of use find on their own.
# self_check KIND TREE FILE: KIND is linux or win32.
self_check() {
    local kind=$1 tree=$2 file=$3 incomplete=$work/$1-incomplete
    cp -a "$tree" "$incomplete"
    rm "$incomplete/$file"
    if "${kind}_checks" "$incomplete" "$kind-incomplete-run" 2>"$work/self-check.log"; then
        fail "the $kind checks passed on a tree without $file"
    fi
    sed 's/^/    /' "$work/self-check.log"
    if "${kind}_checks" "$incomplete" "$kind-incomplete-run-2" no-manifest 2>"$work/self-check.log"; then
        fail "without the file list, the $kind checks passed on a tree without $file"
    fi
    sed 's/^/    /' "$work/self-check.log"
}
say "self-check: the checks on trees without gl2/kv_Bump.frag must fail"
self_check linux "$linux_tree" share/tqs_PlasticMT11040u/gl2/kv_Bump.frag
if [ $wine_checks -eq 1 ]; then
    self_check win32 "$win32_tree" data/gl2/kv_Bump.frag
fi

# The kit's checks, each on a copy of the Linux tree with one fault.
say "self-check: the kit's checks on trees with a fault must fail"
kit_self_check() {
    local what=$1 change=$2 copy=$work/kit-fault
    rm -rf "$copy"
    cp -a "$linux_tree" "$copy"
    (cd "$copy" && eval "$change")
    if kit_checks "$copy" "$copy/share/doc/tqs_PlasticMT11040u" g++ 2>"$work/self-check.log"; then
        fail "the kit's checks passed with $what"
    fi
    sed 's/^/    /' "$work/self-check.log"
}
kit_self_check "LICENSE missing" "rm share/doc/tqs_PlasticMT11040u/LICENSE"
kit_self_check "a README.txt without the share-group rule" \
    "sed -i 's/Not detected: one viewer/Detected: one viewer/' share/doc/tqs_PlasticMT11040u/README.txt"
kit_self_check "a header that is not the library's" \
    "echo '// edited' >>include/tqs_PlasticMT11040u/TextureService.h"
kit_self_check "a second copy of a header" \
    "cp include/tqs_PlasticMT11040u/Factory.h include/Factory.h"

say "all passed"
