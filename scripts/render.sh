#!/usr/bin/env bash
# Builds the project and renders the PlasticMT11040 material to PNG pictures
# in docs/images/, on headless Mesa (EGL surfaceless, llvmpipe): no display,
# no GPU needed.
#
#   scripts/render.sh
#
# Installs missing Debian packages first (needs root or sudo). Set
# TQS_BUILD_DIR to build somewhere other than the linux preset's build/linux.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

packages=(cmake make g++ libegl-dev libgl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
          libgtest-dev libstb-dev glslang-tools)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  $sudo apt-get install -y "${missing[@]}"
fi

if [[ -n "${TQS_BUILD_DIR:-}" ]]; then
  build="$TQS_BUILD_DIR"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" -j "$(nproc)"
else
  build="$root/build/linux"
  cmake --preset linux
  cmake --build --preset linux -j "$(nproc)"
fi

preview="$build/host/preview/tqs-preview"
out="$root/docs/images"
mkdir -p "$out"

# Software rendering through EGL's surfaceless platform.
export LIBGL_ALWAYS_SOFTWARE=1
export EGL_PLATFORM=surfaceless

render() {
  local name="$1"
  shift
  "$preview" --size 384x384 --output "$out/$name.png" "$@"
}

render sphere-studio --lights studio --projection perspective
render sphere-key-ortho --lights key --projection ortho
render sphere-point --lights point --color 0x2020C0
render bushing-studio --mesh bushing --lights studio --color 0x303030 --view 0.4,0.45,1
render sphere-transparent --lights studio --transparency 0.45 --checker --color 0x1090F0

# The Cg back end needs NVIDIA register combiners; say why it cannot run here.
if ! "$preview" --backend cg --size 64x64 --output /dev/null; then
  echo "(expected on Mesa: the Cg back end is not supported by this driver)"
fi

echo "Pictures in $out:"
ls -1 "$out"
