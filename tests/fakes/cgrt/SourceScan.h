// Finds what the stand-in runtime needs to know about a Cg program text: whether
// it defines the entry function, the names and declared types of its
// parameters (the uniform parameters of the entry function and the global
// uniforms), and the few faults it refuses as a compiler would.
#pragma once

#include <string>
#include <vector>

namespace cgrt {

struct ScannedParameter {
    std::string name;
    std::string type;  // the declared type's name, e.g. "float4x4", "sampler2D"
    bool array = false;
};

struct SourceScan {
    bool hasEntry = false;
    // Brackets that do not pair up: the text cannot be Cg.
    bool unbalanced = false;
    // A texture lookup (tex1D, tex2D, texCUBE, ...) is called: vertex
    // profiles such as vp20 have no texture units.
    bool looksUpTextures = false;
    std::vector<ScannedParameter> parameters;  // in order of declaration, no duplicates
};

SourceScan scanSource(const std::string& text, const std::string& entry);

}  // namespace cgrt
