// Reading one GLSL source file into a shader object.
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <system_error>
#include <vector>

#include "glcaps/GlErrors.h"
#include "glcaps/GlslEntryPoints.h"
#include "glsl/GlslShaderObject.h"

namespace {

// The file's bytes, unchanged (binary mode: no line-end translation), or
// false when it is not a readable regular file of known size.
bool readWholeFile(const std::string& path, std::vector<char>& bytes) {
    std::error_code ec;
    // A folder can open and even report a size on some systems; it is never
    // a source. An empty file name yields such a path.
    if (std::filesystem::is_directory(path, ec)) {
        return false;
    }
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // The driver takes the length as a GLint.
    if (!in || size < 0 || size > std::numeric_limits<GLint>::max()) {
        return false;
    }
    in.seekg(0, std::ios::beg);
    try {
        bytes.assign(static_cast<size_t>(size), '\0');
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    if (size > 0) {
        in.read(bytes.data(), size);
        // A file that shrank since its size was taken gives what is there.
        bytes.resize(static_cast<size_t>(in.gcount()));
    }
    return true;
}

}  // namespace

bool GlslShaderObject::loadShaderSource(GLhandleARB shader, const std::string& path) {
    if (shader == 0) {
        return false;
    }
    std::vector<char> bytes;
    if (!readWholeFile(path, bytes)) {
        return false;
    }
    const GLcharARB* text = bytes.empty() ? "" : bytes.data();
    const GLint length = static_cast<GLint>(bytes.size());
    arb::glShaderSourceARB(shader, 1, &text, &length);
    return glcaps::drainGlErrors();
}
