// Finds what the stand-in runtime needs to know about a Cg program text: whether
// it defines the entry function, and the names of its parameters (the uniform
// parameters of the entry function and the global uniforms).
#pragma once

#include <string>
#include <vector>

namespace cgrt {

struct SourceScan {
    bool hasEntry = false;
    std::vector<std::string> parameters;  // in order of declaration, no duplicates
};

SourceScan scanSource(const std::string& text, const std::string& entry);

}  // namespace cgrt
