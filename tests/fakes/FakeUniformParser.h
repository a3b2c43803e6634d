// Finds the uniform declarations of GLSL sources, the way the fake linker
// assigns uniform locations.
#pragma once

#include <string>
#include <vector>

namespace fakegl {

struct UniformDeclaration {
    std::string type;
    std::string name;
    int arraySize = 0;  // 0: not an array
};

// `uniform <type> <name>[N] , <name2> ... ;` declarations in source order;
// comments are skipped like a compiler does.
std::vector<UniformDeclaration> parseUniformDeclarations(const std::string& source);

}  // namespace fakegl
