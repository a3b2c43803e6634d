// Proof that an ideal function issues the same calls as the library: both
// run once with the fake's recording on, and their OpenGL and Cg runtime
// logs (names, arguments, values sent) must be equal.
#pragma once

#include <functional>
#include <string>

namespace bench {

// Runs each callable once with recording on and compares what they sent.
// Empty when the logs are equal; otherwise the first difference. Recording
// is off again afterwards.
std::string firstCallDifference(const std::function<void()>& library,
                                const std::function<void()>& ideal);

}  // namespace bench
