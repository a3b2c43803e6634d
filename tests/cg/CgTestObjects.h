// Smallest concrete classes over the Cg middle classes, so the tests can
// construct them and read their state.
#pragma once

#include "cg/CgMaterialShader.h"
#include "cg/CgShaderObject.h"

namespace cgtest {

// A Cg shader object with the file names v.cg / p.cg (perspective) and
// ov.cg / op.cg (orthographic) and the vp20 / fp20 profiles.
class TestCgObject final : public CgShaderObject {
  public:
    TestCgObject() : CgShaderObject(7, "TestCg") {
        vertexFile = "v.cg";
        fragmentFile = "p.cg";
        orthoVertexFile = "ov.cg";
        orthoFragmentFile = "op.cg";
        vertexProfile = CG_PROFILE_VP20;
        fragmentProfile = CG_PROFILE_FP20;
    }

    using CgShaderObject::ambientSum;
    using CgShaderObject::cgContext;
    using CgShaderObject::diffuseMapParam;
    using CgShaderObject::diffuseTexture;
    using CgShaderObject::doubleSidedParam;
    using CgShaderObject::environmentMapParam;
    using CgShaderObject::environmentTexture;
    using CgShaderObject::eyeDirection;
    using CgShaderObject::fragmentPath;
    using CgShaderObject::fragmentProfile;
    using CgShaderObject::fragmentProgram;
    using CgShaderObject::lightDiffuse;
    using CgShaderObject::lightVectors;
    using CgShaderObject::materialColor;
    using CgShaderObject::normalMapParam;
    using CgShaderObject::normalTexture;
    using CgShaderObject::parameters;
    using CgShaderObject::perspectiveFlag;
    using CgShaderObject::programBound;
    using CgShaderObject::transparencyParam;
    using CgShaderObject::vertexPath;
    using CgShaderObject::vertexProfile;
    using CgShaderObject::vertexProgram;
    using CgShaderObject::worldITParam;
    using CgShaderObject::worldParam;
    using CgShaderObject::worldViewProjParam;
};

class TestMaterial final : public CgMaterialShader {
  public:
    TestMaterial() : CgMaterialShader(3, "TestMaterial") {}

    using CgMaterialShader::materialChanged;
    using CgMaterialShader::materialName;
    using CgMaterialShader::programFragmentFile;
    using CgMaterialShader::programNameSet;
    using CgMaterialShader::programOrthoFragmentFile;
    using CgMaterialShader::programOrthoVertexFile;
    using CgMaterialShader::programVertexFile;
};

// A view matrix whose elements 2, 6 and 10 are (x, y, z).
struct ViewMatrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ViewMatrix(float x, float y, float z) {
        m[2] = x;
        m[6] = y;
        m[10] = z;
    }
};

// begin with the arguments the Cg branch reads; the others are unused.
template <typename Shader>
bool beginDraw(Shader& shader, uint32_t color, bool perspective,
               const ViewMatrix& view = ViewMatrix(0, 0, 1)) {
    static const float unused[16] = {};
    return shader.begin(color, unused, view.m, 0, perspective, unused, 0);
}

}  // namespace cgtest
