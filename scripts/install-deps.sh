#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the preview need, when
# they are missing. Safe to run again: it only installs what dpkg lacks.
#
# The NVIDIA Cg Toolkit (cgc, libCg, libCgGL and their headers) lives in
# Debian's non-free component. When no configured Debian source offers
# non-free, this script adds one entry of its own,
# /etc/apt/sources.list.d/tqs-debian-non-free.sources, with the address,
# suite and signing key of the machine's own Debian entry (read from the
# configured sources, never written here), and only the non-free component.
set -euo pipefail

arch=$(dpkg --print-architecture)

# Multi-Arch: same packages are named with the native architecture so that
# an i386 copy installed for Wine does not make the query ambiguous.
native=(cmake g++ make pkg-config libgtest-dev libgmock-dev googletest libbenchmark-dev
        "libgl1-mesa-dev:$arch" "libglu1-mesa-dev:$arch" "libegl-dev:$arch" "libegl-mesa0:$arch"
        "libgl1-mesa-dri:$arch" "libglx-mesa0:$arch" "libx11-dev:$arch" libstb-dev glslang-tools
        mesa-utils valgrind clang-format clang-tidy libcli11-dev assimp-testmodels
        "libglfw3-dev:$arch" xvfb xauth x11-utils)
cg=(nvidia-cg-toolkit nvidia-cg-dev)
cross=(g++-mingw-w64-i686 binutils-mingw-w64-i686)
wine=(wine wine32:i386 libgl1:i386 libglx0:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386)
# The DLL's Cg mode on NVIDIA's runtime under Wine (tools/cg-wine): the i386
# Cg runtime (non-free, like nvidia-cg-toolkit), winegcc and Wine's i386
# headers and libraries for the builtin cg.dll and cgGL.dll, and a 32-bit
# compiler for the i386 legacy-GL layer.
cg_wine=(libcg:i386 libcggl:i386 wine32-tools:i386 libwine-dev:i386 gcc-multilib g++-multilib)

want=("${native[@]}" "${cg[@]}")
case "${1:-all}" in
    native) ;;
    all) want+=("${cross[@]}" "${wine[@]}" "${cg_wine[@]}") ;;
    *) echo "usage: $0 [native|all]" >&2; exit 2 ;;
esac

installed() {
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

missing=()
for pkg in "${want[@]}"; do
    installed "$pkg" || missing+=("$pkg")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

needs_cg=false
for pkg in "${missing[@]}"; do
    case "$pkg" in
        *:i386)
            if ! dpkg --print-foreign-architectures | grep -qx i386; then
                $sudo dpkg --add-architecture i386
            fi
            ;;
        nvidia-cg-*) needs_cg=true ;;
    esac
    case "$pkg" in
        libcg:* | libcggl:*) needs_cg=true ;;
    esac
done

# Prints "URI SUITE KEYRING" of the first Debian main entry, or nothing; and
# succeeds when some Debian entry already carries non-free.
debian_entry() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
             {
                 uri = ""; suites = ""; comps = ""; key = ""; types = ""; enabled = "yes"
                 for (i = 1; i <= NF; i++) {
                     if ($i ~ /^#/) continue
                     split($i, kv, ":[ \t]*")
                     name = tolower(kv[1]); value = substr($i, length(kv[1]) + 2)
                     sub(/^[ \t]+/, "", value)
                     if (name == "types") types = value
                     else if (name == "uris") uri = value
                     else if (name == "suites") suites = value
                     else if (name == "components") comps = value
                     else if (name == "signed-by") key = value
                     else if (name == "enabled") enabled = tolower(value)
                 }
                 # One address of several: the first.
                 split(uri, u, " "); uri = u[1]
                 if (enabled == "no") next
                 if (types !~ /(^| )deb( |$)/ || uri !~ /debian\/?$/) next
                 if (comps ~ /(^| )non-free( |$)/) { print "HAS"; exit }
                 split(suites, s, " ")
                 if (s[1] !~ /-(security|updates|backports)$/) print uri, s[1], key
             }' "$f"
    done
    if [ -e /etc/apt/sources.list ]; then
        awk '$1 == "deb" {
                 i = 2; key = ""
                 if ($2 ~ /^\[/) {
                     if ($0 ~ /signed-by=/) { key = $0; sub(/.*signed-by=/, "", key); sub(/[] ].*/, "", key) }
                     while (i <= NF && $i !~ /\]$/) i++
                     i++
                 }
                 uri = $i; suite = $(i + 1)
                 if (uri !~ /debian\/?$/) next
                 for (j = i + 2; j <= NF; j++) if ($j == "non-free") { print "HAS"; exit }
                 if (suite !~ /-(security|updates|backports)$/) print uri, suite, key
             }' /etc/apt/sources.list
    fi
}

if $needs_cg; then
    entries=$(debian_entry)
    if ! grep -qx HAS <<<"$entries"; then
        read -r uri suite key <<<"$(head -n 1 <<<"$entries")"
        if [ -z "${uri:-}" ]; then
            echo "install-deps: no Debian entry in the apt sources to take the non-free address from;" \
                 "the Cg Toolkit cannot be installed" >&2
            exit 1
        fi
        echo "Adding Debian's non-free component ($uri $suite) for the NVIDIA Cg Toolkit"
        {
            echo "Types: deb"
            echo "URIs: $uri"
            echo "Suites: $suite"
            echo "Components: non-free"
            if [ -n "${key:-}" ]; then echo "Signed-By: $key"; fi
        } | $sudo tee /etc/apt/sources.list.d/tqs-debian-non-free.sources >/dev/null
    fi
fi

echo "Installing missing packages: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
