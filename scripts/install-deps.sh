#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the preview need, when
# they are missing. Safe to run again: it only installs what dpkg lacks.
set -euo pipefail

native=(cmake g++ make pkg-config libgtest-dev libgmock-dev googletest libbenchmark-dev
        libgl1-mesa-dev libglu1-mesa-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libglx-mesa0
        libx11-dev libstb-dev glslang-tools mesa-utils valgrind clang-format)
cross=(g++-mingw-w64-i686 binutils-mingw-w64-i686)
wine=(wine wine32:i386 libgl1:i386 libglx0:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386 xvfb
      xauth)

want=("${native[@]}")
case "${1:-all}" in
    native) ;;
    all) want+=("${cross[@]}" "${wine[@]}") ;;
    *) echo "usage: $0 [native|all]" >&2; exit 2 ;;
esac

missing=()
for pkg in "${want[@]}"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
for pkg in "${missing[@]}"; do
    case "$pkg" in
        *:i386)
            if ! dpkg --print-foreign-architectures | grep -qx i386; then
                $sudo dpkg --add-architecture i386
            fi
            ;;
    esac
done
echo "Installing missing packages: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
