/*
 * Fills the viewport with 12 by 12 grey squares in immediate mode, then puts back the matrices and
 * the saved enable and depth state, leaving GL_MODELVIEW as the matrix mode.
 */
#include "host/preview/Backdrop.h"

#include "glcaps/GlHeaders.h"

namespace preview {

void drawCheckerBackdrop() {
    constexpr int kSquares = 12;
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    // With the depth test off no depth is written either, so the squares cannot hide what is drawn
    // later.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    for (int y = 0; y < kSquares; ++y) {
        for (int x = 0; x < kSquares; ++x) {
            const float shade = (x + y) % 2 == 0 ? 0.92f : 0.55f;
            glColor3f(shade, shade, shade);
            // Both matrices are identity, so -1..1 spans the viewport; column 6 starts at 0.
            const float x0 = -1.0f + 2.0f * static_cast<float>(x) / kSquares;
            const float y0 = -1.0f + 2.0f * static_cast<float>(y) / kSquares;
            const float step = 2.0f / kSquares;
            glVertex2f(x0, y0);
            glVertex2f(x0 + step, y0);
            glVertex2f(x0 + step, y0 + step);
            glVertex2f(x0, y0 + step);
        }
    }
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

}  // namespace preview
