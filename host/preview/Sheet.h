// --sheet: a labelled grid of views (rows) by light presets (columns) in one
// picture, for reviewing a change at a glance.
#pragma once

#include <string>
#include <vector>

#include "host/Mesh.h"
#include "host/image/Image.h"
#include "host/preview/Frame.h"

namespace preview {

struct SheetView {
    const char* name;
    float direction[3];
};

// front, top, side, iso.
const std::vector<SheetView>& sheetViews();

// The sheet's size for cells of width x height: the presets side by side,
// the views one below the other, 2 pixels apart.
void sheetSize(int width, int height, long long& sheetWidth, long long& sheetHeight);

// Draws every cell into target (each cell target.width() x target.height())
// and assembles the sheet. Returns an exit code; drawn collects the program
// of every cell.
int renderSheet(Session& session, const Options& options, const host::Mesh& mesh,
                const RenderTarget& target, image::Rgba8Image& sheet,
                std::vector<BoundProgram>& drawn);

// Writes text (capital letters, digits and a few signs; others are blank)
// in white on a dark box with its top left corner at (x, y), each font
// pixel scale x scale.
void drawLabel(image::Rgba8Image& picture, int x, int y, const std::string& text, int scale);

}  // namespace preview
