#!/usr/bin/env bash
# tqs-preview.exe where the Cg runtime is not installed: loading the plug-in
# fails, and the tool must name the imports that cannot be found and where
# they must be, then load once they are there. Run by scripts/wine-tests.sh
# inside its Wine session (DISPLAY and WINEPREFIX set).
#
# usage: missing-imports-test.sh WORK_DIR PLUGIN_DLL CG_DLL CGGL_DLL PREVIEW_EXE DATA_DIR
set -uo pipefail
work=$1 dll=$2 cg_dll=$3 cggl_dll=$4 preview_exe=$5 data_dir=$6

failures=0
fail() { printf 'missing-imports-test: FAILED: %s\n' "$*" >&2; failures=$((failures + 1)); }

alone=$work/alone
rm -rf "$alone"
mkdir -p "$alone"
cp "$dll" "$preview_exe" "$alone/"
# The loader searches the current folder too: run from the tool's own one.
cd "$alone" || exit 1
win_alone=$(timeout 60 winepath -w "$alone") || exit 1
win_data=$(timeout 60 winepath -w "$data_dir") || exit 1

# Runs tqs-preview.exe on the staged plug-in; sets out and status.
run() {
    status=0
    timeout --kill-after=10 120 wine tqs-preview.exe --plugin \
        "$win_alone\\$(basename "$dll")" --data "$win_data" --size 16x16 \
        --output "$win_alone\\x.png" >"$work/run.txt" 2>&1 || status=$?
    out=$(tr -d '\r' <"$work/run.txt" | grep -v ':fixme:')
}
expect() {  # case, text that must be in the output
    grep -qF -- "$2" <<<"$out" || fail "$1: the output lacks \"$2\": $out"
}
refuse() {  # case, text that must not be in the output
    if grep -qF -- "$2" <<<"$out"; then fail "$1: the output holds \"$2\": $out"; fi
}

# Neither Cg DLL: both named, with where they must be; the system's DLLs
# the plug-in also imports are found, so they are not named.
run
[ "$status" -eq 2 ] || fail "no Cg runtime: status $status, not 2"
expect "no Cg runtime" "failed with Windows error 126"
expect "no Cg runtime" "The plug-in imports cgGL.dll, cg.dll, which cannot be found"
expect "no Cg runtime" "beside the program that loads the plug-in ($win_alone)"
expect "no Cg runtime" "or in a folder on PATH"
for found in KERNEL32.dll OPENGL32.DLL GDI32.dll msvcrt.dll; do
    refuse "no Cg runtime" "$found"
done

# cg.dll beside the tool: only cgGL.dll is missing.
cp "$cg_dll" "$alone/"
run
[ "$status" -eq 2 ] || fail "no cgGL.dll: status $status, not 2"
expect "no cgGL.dll" "The plug-in imports cgGL.dll, which cannot be found: put it beside"
refuse "no cgGL.dll" "cgGL.dll, cg.dll"

# Both beside it: the plug-in loads and the picture is written.
cp "$cggl_dll" "$alone/"
run
[ "$status" -eq 0 ] || fail "with the Cg runtime: status $status, not 0: $out"
refuse "with the Cg runtime" "cannot load the plug-in"

# A path that names no file says so rather than blaming the imports.
rm -f "$alone/$(basename "$dll")"
run
[ "$status" -eq 2 ] || fail "no plug-in file: status $status, not 2"
expect "no plug-in file" "the file cannot be opened"
refuse "no plug-in file" "cannot be found: put"

[ "$failures" -eq 0 ] || exit 1
echo "missing-imports-test: all passed"
