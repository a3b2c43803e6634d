// The two back-end support checks behind isSupported.
#pragma once

namespace glcaps {

// The four GLSL extension names, each as a plain substring of GL_EXTENSIONS.
bool glslSupported();

// Register combiners and multitexturing with all their entry points, and one
// of the two vertex-program extensions as a whole word.
bool cgSupported();

}  // namespace glcaps
