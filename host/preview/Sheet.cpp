/*
 * Draws the same mesh once for each view and light preset and pastes the pictures into one
 * labelled grid. renderSheet takes the total size from sheetSize, paints the background, then
 * draws each cell into the target, reads it back and copies it in before drawLabel writes the two
 * names on top. Letters, label boxes and background are all rectangles from fill. The gap between
 * cells is a constant in sheetSize and again in renderSheet, and the two must stay equal or the
 * cells no longer fit the sheet.
 */
#include "host/preview/Sheet.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "host/Lights.h"
#include "host/preview/ExitCodes.h"

namespace preview {
namespace {

// 5 x 7 glyphs, one row per byte, bit 4 the leftmost column.
struct Glyph {
    char c;
    uint8_t rows[7];
};

// Letters are listed as capitals only, because glyph raises its argument to upper case before
// searching; a lower-case entry would never be found.
const Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};

// Null means the font has no such sign, a space for example; drawLabel then leaves the position
// blank but still advances.
const Glyph* glyph(char c) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kFont) {
        if (g.c == c) {
            return &g;
        }
    }
    return nullptr;
}

// Clips the rectangle to the picture, so callers may pass one that hangs over an edge: x0 = -3
// with w = 10 paints columns 0 to 6. Alpha is set to opaque.
void fill(image::Rgba8Image& img, int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = std::max(0, y0); y < std::min(img.height, y0 + h); ++y) {
        for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); ++x) {
            uint8_t* p = img.at(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    }
}

}  // namespace

// The order here is the order of the rows. The directions are not all of unit length: iso's is
// about 1.73 long.
const std::vector<SheetView>& sheetViews() {
    static const std::vector<SheetView> views = {
        {"front", {0.0f, 0.0f, 1.0f}},
        {"top", {0.0f, 1.0f, 0.0f}},
        {"side", {1.0f, 0.0f, 0.0f}},
        {"iso", {1.0f, 1.0f, 1.0f}},
    };
    return views;
}

void drawLabel(image::Rgba8Image& picture, int x, int y, const std::string& text, int scale) {
    // Five columns and one blank make 6 font pixels per character. "front" at scale 2 advances by
    // 12 and gets a box 5 * 12 + 6 = 66 wide and 20 high.
    const int advance = 6 * scale;
    fill(picture, x, y, static_cast<int>(text.size()) * advance + 3 * scale, 10 * scale, 24, 24,
         28);
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = glyph(text[i]);
        if (g == nullptr) {
            continue;
        }
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                // Bit 4 is the left column, so column 0 shifts by 4 and column 4 by 0.
                if ((g->rows[row] >> (4 - col)) & 1) {
                    fill(picture, x + 2 * scale + static_cast<int>(i) * advance + col * scale,
                         y + (row + 1) * scale + scale / 2, scale, scale, 250, 250, 250);
                }
            }
        }
    }
}

void sheetSize(int width, int height, long long& sheetWidth, long long& sheetHeight) {
    constexpr long long kGap = 2;
    // One gap fewer than cells: four views of height 240 give 4 * 242 - 2 = 966. kGap is long
    // long, so the sums are done in that type and large cells do not overflow an int here.
    sheetWidth = static_cast<long long>(host::lightPresets().size()) * (width + kGap) - kGap;
    sheetHeight = static_cast<long long>(sheetViews().size()) * (height + kGap) - kGap;
}

int renderSheet(Session& session, const Options& o, const host::Mesh& mesh,
                const RenderTarget& target, image::Rgba8Image& sheet,
                std::vector<BoundProgram>& drawn) {
    const std::vector<host::LightPreset>& presets = host::lightPresets();
    const std::vector<SheetView>& views = sheetViews();
    const int w = target.width(), h = target.height();
    const int gap = 2;
    long long sheetWidth = 0, sheetHeight = 0;
    sheetSize(w, h, sheetWidth, sheetHeight);
    // Narrowed to int, so the caller must have made sure that the size from sheetSize fits.
    sheet = image::Rgba8Image(static_cast<int>(sheetWidth), static_cast<int>(sheetHeight));
    fill(sheet, 0, 0, sheet.width, sheet.height, 40, 40, 44);
    const int scale = w >= 320 ? 2 : 1;
    int status = kExitOk;
    for (size_t r = 0; r < views.size(); ++r) {
        for (size_t c = 0; c < presets.size(); ++c) {
            // Starts again from the command line's view for each cell, so only the direction and
            // the lights differ between cells.
            View v = commandLineView(o);
            std::copy(views[r].direction, views[r].direction + 3, v.direction);
            v.lights = presets[c].name;
            target.bind();
            const FrameResult f = drawFrame(session, o, v, mesh, w, h);
            // Recorded before the status is looked at, so a failed cell's program is in the list
            // too.
            drawn.push_back(f.program);
            // A cell the part misses is worth seeing; a failed draw is not.
            if (f.status == kExitDrawFailed) {
                return f.status;
            }
            // Keeps the first status that is not OK and goes on drawing, so later cells cannot
            // hide it.
            if (f.status != kExitOk && status == kExitOk) {
                status = f.status;
            }
            const image::Rgba8Image cell = target.resolveAndRead();
            const int x0 = static_cast<int>(c) * (w + gap), y0 = static_cast<int>(r) * (h + gap);
            for (int y = 0; y < h; ++y) {
                // Copied row by row, as the sheet's rows are longer than the cell's; 4 is the
                // bytes per RGBA pixel. Unlike fill this does not clip.
                std::memcpy(sheet.at(x0, y0 + y), cell.at(0, y), static_cast<size_t>(w) * 4);
            }
            drawLabel(sheet, x0 + 2 * scale, y0 + 2 * scale, views[r].name, scale);
            // The first label starts at 2 * scale and is 10 * scale high, so it ends at 12 * scale
            // and this one starts one font pixel below it.
            drawLabel(sheet, x0 + 2 * scale, y0 + 13 * scale, presets[c].name, scale);
        }
    }
    return status;
}

}  // namespace preview
