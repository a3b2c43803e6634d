// Proof that an ideal function issues the same calls as the library: both
// run once with the fake's recording on, and their OpenGL and Cg runtime
// logs (names, arguments, values sent) must be equal.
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

}  // namespace bench
