// Proof that an ideal function does what the library does: both run once
// with the fake's recording on, and their OpenGL and Cg runtime logs (names,
// arguments, values sent) must be equal, or (GLSL, whose library leaves out
// unchanged uniforms) the values the programs hold afterwards.
#pragma once

#include <functional>
#include <string>

namespace bench {

// Runs each callable once with recording on (and the fakes not bare, so
// that every upload is checked) and compares what they sent. Empty when the
// logs are equal; otherwise the first difference. The fakes are back in
// their earlier mode afterwards, with recording off.
std::string firstCallDifference(const std::function<void()>& library,
                                const std::function<void()>& ideal);

// For the GLSL library, which sends only what changed: the uniform values
// the program holds after a library pair (its first begin was earlier)
// against those after an ideal pair on the emptied program. Empty when equal.
std::string firstValueDifference(unsigned program, const std::function<void()>& library,
                                 const std::function<void()>& ideal);

}  // namespace bench
