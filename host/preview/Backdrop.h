// A checkerboard drawn behind the part with the fixed-function pipeline, so
// that transparency and blending show in the picture.
#pragma once

namespace preview {

void drawCheckerBackdrop();

}  // namespace preview
