#pragma once

namespace glcaps {

// True when glGetError reports no error; otherwise reads it until it reports
// none and answers false.
bool drainGlErrors();

}  // namespace glcaps
