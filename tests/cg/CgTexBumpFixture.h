// A textured bump shader over a data directory that holds both program pairs
// with the parameters of the shipped programs.
#pragma once

#include "cg/CgTexBumpShader.h"
#include "tests/cg/CgTestObjects.h"
#include "tests/cg/CgTestSupport.h"

namespace cgtest {

class CgTexBumpTest : public CgTest {
  protected:
    void SetUp() override {
        CgTest::SetUp();
        shader.textureService = &textures;
        writeBumpPrograms("TexBump", bumpVertexParams(), bumpFragmentParams());
        writeBumpPrograms("Bump", bumpVertexParams(), bumpFragmentParams());
    }

    // kv_<name>v.cg, kv_<name>p.cg and their kv_ortho_ pair.
    void writeBumpPrograms(const std::string& name, const std::vector<Param>& vertex,
                           const std::vector<Param>& fragment) {
        writeProgram("kv_" + name + "v.cg", vertex);
        writeProgram("kv_" + name + "p.cg", fragment);
        writeProgram("kv_ortho_" + name + "v.cg", vertex);
        writeProgram("kv_ortho_" + name + "p.cg", fragment);
    }

    // As the factory leaves the object.
    void configureAsFactory() {
        shader.setMaterialName("PlasticMT11040");
        shader.setProgramName("Bump");
        shader.setHostScalar(0.08f);
        shader.diffuseMapEnabled = false;
        shader.colorSumEnabled = true;
        shader.hostFlagAValue = true;
        shader.hostFlagBValue = true;
        shader.hostFlagCValue = false;
    }

    CgTexBumpShader shader{1};
};

// Parameters without the named ones.
inline std::vector<Param> without(std::vector<Param> params,
                                  const std::vector<std::string>& names) {
    std::vector<Param> out;
    for (const Param& p : params) {
        bool drop = false;
        for (const std::string& n : names) {
            drop = drop || p.name == n;
        }
        if (!drop) {
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace cgtest
