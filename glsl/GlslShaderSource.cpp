// Reading one GLSL source file into a shader object.
#include <limits>
#include <vector>

#include "common/RegularFile.h"
#include "glcaps/GlErrors.h"
#include "glcaps/GlslEntryPoints.h"
#include "glsl/GlslShaderObject.h"

bool GlslShaderObject::loadShaderSource(GLhandleARB shader, const std::string& path) {
    if (shader == 0) {
        return false;
    }
    // Read as bytes, without the line-end translation of a text-mode read:
    // CR LF stays two bytes, so the length passed is the file's and no zero
    // bytes end the buffer inside it. Anything but a regular file (a folder,
    // which an empty file name gives, or a FIFO that would block initialize
    // or a draw) is unreadable, and the driver takes the length as a GLint.
    // A failed allocation is not caught here: counted as unreadable, it would
    // let the fallback pair be built instead, and the operation's guard is to
    // answer it.
    std::vector<char> bytes;
    if (!common::readRegularFile(path, bytes,
                                 static_cast<size_t>(std::numeric_limits<GLint>::max()))) {
        return false;
    }
    const GLcharARB* text = bytes.empty() ? "" : bytes.data();
    const GLint length = static_cast<GLint>(bytes.size());
    arb::glShaderSourceARB(shader, 1, &text, &length);
    return glcaps::drainGlErrors();
}
