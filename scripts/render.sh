#!/usr/bin/env bash
# Builds what the pictures need (the plug-in, the demo data, tqs-preview) and
# renders the PlasticMT11040 material to PNG pictures on headless Mesa (EGL
# surfaceless, llvmpipe): no display, no GPU needed.
#
#   scripts/render.sh [OUT_DIR]
#
# OUT_DIR defaults to build/pictures; `scripts/render.sh docs/images` renders
# the README's pictures. Installs missing Debian packages first through
# scripts/install-deps.sh (needs root or sudo only when something is
# missing). Set TQS_BUILD_DIR to build somewhere other than the linux
# preset's build/linux, and JOBS=N to build with N jobs (default: every CPU).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out_arg="${1:-}"
cd "$root"
. scripts/lib/jobs.sh

scripts/install-deps.sh native

targets=(--target tqs_PlasticMT11040u tqs_data tqs-preview legacy_gl)
if [[ -n "${TQS_BUILD_DIR:-}" ]]; then
  build="$TQS_BUILD_DIR"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" -j "$jobs" "${targets[@]}"
else
  build="$root/build/linux"
  cmake --preset linux
  cmake --build --preset linux -j "$jobs" "${targets[@]}"
fi

preview="$build/host/preview/tqs-preview"
out="${out_arg:-$root/build/pictures}"
mkdir -p "$out"

# Software rendering through EGL's surfaceless platform.
export LIBGL_ALWAYS_SOFTWARE=1
export EGL_PLATFORM=surfaceless

# The material as a host's editor sets it for this plastic: material
# specular on at the GLSL object's own level and shininess, the ambient and
# diffuse light unscaled. The README lists these values with the pictures.
material=(--material-specular 0.8 --shininess 0.7 --ambient-factor 1 --diffuse-factor 1)

render() {
  local name="$1"
  shift
  "$preview" --size 384x384 --msaa 4 "${material[@]}" --output "$out/$name.png" "$@"
}

# Colours as #RRGGBB.
render sphere-studio --lights studio --projection perspective
render sphere-key-ortho --lights key --projection ortho
render sphere-point --lights point --color '#C02020'
render bushing-studio --mesh bushing --lights studio --color '#303030' --view 0.4,0.45,1
render sphere-transparent --lights studio --transparency 0.45 --checker --color '#F09010'
# The contact sheet: front, top, side and iso by every light preset.
"$preview" --sheet --size 128x128 --msaa 4 "${material[@]}" --mesh bushing \
  --output "$out/sheet-bushing.png"

# The Cg back end needs NVIDIA's register combiners: on Mesa alone it says
# why it cannot run; through the legacy-GL layer (tools/legacy-gl) the real
# Cg runtime draws it.
if ! "$preview" --backend cg --size 64x64 --output /dev/null; then
  echo "(expected on Mesa: the Cg back end is not supported by this driver)"
fi
render cg-sphere-studio --legacy-gl --backend cg --lights studio --projection perspective
render cg-sphere-key-ortho --legacy-gl --backend cg --lights key --projection ortho
render cg-sphere-point --legacy-gl --backend cg --lights point --color '#C02020'

echo "Pictures in $out:"
ls -1 "$out"
