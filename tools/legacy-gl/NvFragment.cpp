// NV_register_combiners(2) and NV_texture_shader: the calls checked as the
// extensions say and stored in the fragment state, which the draw entry
// points turn into a fragment program.
#include <cstdio>

#include "tools/legacy-gl/Real.h"
#include "tools/legacy-gl/State.h"
#include "tools/legacy-gl/fragment/FragmentProgram.h"

using namespace legacygl;

namespace {

// Hands back a reference into the current context's fragment state, not a copy, so a setter that
// writes through it changes the live combiner settings at once.
RegisterCombinerState& combiners() {
    return current().fragment.combiners;
}

// Turns a GL_COMBINERn_NV name into an array index from 0 to 7. Any of the eight names is accepted
// whatever numGeneralCombiners currently holds, so a stage can be set up before it is counted in.
// On failure the error is already raised and index is untouched; callers just return.
bool stageIndex(GLenum stage, int& index) {
    if (stage < GL_COMBINER0_NV || stage > GL_COMBINER7_NV) {
        raise(GL_INVALID_ENUM);
        return false;
    }
    index = static_cast<int>(stage - GL_COMBINER0_NV);
    return true;
}

// Picks the RGB or alpha half of a stage and points out at the stored half itself, so writes
// through it are permanent. The stage must already have passed stageIndex, because it indexes the
// array unchecked here.
bool portionOf(int stage, GLenum portion, CombinerPortion*& out) {
    if (portion == GL_RGB) {
        out = &combiners().stages[stage].rgb;
    } else if (portion == GL_ALPHA) {
        out = &combiners().stages[stage].alpha;
    } else {
        raise(GL_INVALID_ENUM);
        return false;
    }
    return true;
}

// Tells whether a register may be read as an input. The two composite registers exist only for the
// final combiner, hence the flag. It raises nothing itself, so callers choose the error.
bool isRegister(GLenum input, bool finalCombiner) {
    switch (input) {
        case GL_ZERO:
        case GL_CONSTANT_COLOR0_NV:
        case GL_CONSTANT_COLOR1_NV:
        case GL_FOG:
        case GL_PRIMARY_COLOR_NV:
        case GL_SECONDARY_COLOR_NV:
        case GL_SPARE0_NV:
        case GL_SPARE1_NV:
        case GL_TEXTURE0_ARB:
        case GL_TEXTURE1_ARB:
        case GL_TEXTURE2_ARB:
        case GL_TEXTURE3_ARB:
            return true;
        // Being listed here is not enough for the final combiner: glFinalCombinerInputNV narrows
        // further which variables may read these two.
        case GL_SPARE0_PLUS_SECONDARY_COLOR_NV:
        case GL_E_TIMES_F_NV:
            return finalCombiner;
        default:
            return false;
    }
}

// The full set of eight mappings applies to general combiners. The final combiner takes only the
// two unsigned ones and checks them inline rather than through this function.
bool isMapping(GLenum mapping) {
    switch (mapping) {
        case GL_UNSIGNED_IDENTITY_NV:
        case GL_UNSIGNED_INVERT_NV:
        case GL_EXPAND_NORMAL_NV:
        case GL_EXPAND_NEGATE_NV:
        case GL_HALF_BIAS_NORMAL_NV:
        case GL_HALF_BIAS_NEGATE_NV:
        case GL_SIGNED_IDENTITY_NV:
        case GL_SIGNED_NEGATE_NV:
            return true;
        default:
            return false;
    }
}

// Outputs a general combiner may write.
bool isOutput(GLenum reg) {
    // Narrower than isRegister: zero, the constant colours and fog can be read but not written,
    // while GL_DISCARD_NV is a valid destination and never a valid source.
    switch (reg) {
        case GL_DISCARD_NV:
        case GL_PRIMARY_COLOR_NV:
        case GL_SECONDARY_COLOR_NV:
        case GL_SPARE0_NV:
        case GL_SPARE1_NV:
        case GL_TEXTURE0_ARB:
        case GL_TEXTURE1_ARB:
        case GL_TEXTURE2_ARB:
        case GL_TEXTURE3_ARB:
            return true;
        default:
            return false;
    }
}

Color colorFromInts(const GLint* v) {
    // Signed integers to [-1, 1], as GL converts colours.
    Color c{};
    for (int i = 0; i < 4; ++i) {
        // The arithmetic is done in double so that doubling a large integer cannot overflow. The
        // largest value 2147483647 gives 4294967295 / 4294967295 = 1, the smallest -2147483648
        // gives exactly -1, and 0 gives a tiny positive number rather than 0.
        c[i] = static_cast<float>((2.0 * v[i] + 1.0) / 4294967295.0);
    }
    return c;
}

// Shared body of the four glCombinerParameter entry points. Exactly one of f and i is non-null,
// and that tells which type the caller used; i is read without a check whenever f is null. The
// colour names read four values, the other names one.
void combinerParameter(GLenum pname, const GLfloat* f, const GLint* i) {
    RegisterCombinerState& rc = combiners();
    switch (pname) {
        case GL_CONSTANT_COLOR0_NV:
        case GL_CONSTANT_COLOR1_NV: {
            Color c{};
            if (f != nullptr) {
                for (int k = 0; k < 4; ++k) {
                    // Constant colours are stored within [0, 1], so a component of 1.5 is kept as
                    // 1 and -0.2 as 0.
                    c[k] = f[k] < 0.0f ? 0.0f : (f[k] > 1.0f ? 1.0f : f[k]);
                }
            } else {
                c = colorFromInts(i);
                // Only the lower bound needs clamping, since colorFromInts cannot return more than
                // 1.
                for (float& k : c) {
                    k = k < 0.0f ? 0.0f : k;
                }
            }
            (pname == GL_CONSTANT_COLOR0_NV ? rc.constantColor0 : rc.constantColor1) = c;
            return;
        }
        case GL_NUM_GENERAL_COMBINERS_NV: {
            // A float count is truncated before the range check: 2.9 selects two combiners, while
            // 0.9 becomes 0 and is refused. On refusal the previous count stays in force.
            int n = f != nullptr ? static_cast<int>(f[0]) : i[0];
            if (n < 1 || n > kMaxGeneralCombinersAnswer) {
                raise(GL_INVALID_VALUE);
                return;
            }
            rc.numGeneralCombiners = n;
            return;
        }
        case GL_COLOR_SUM_CLAMP_NV:
            rc.colorSumClamp = f != nullptr ? f[0] != 0.0f : i[0] != 0;
            return;
        default:
            raise(GL_INVALID_ENUM);
            return;
    }
}

// Guards the entry points that take one value by copy. They pass the address of that single
// parameter on, and the constant colours would read four elements from it, so those names are
// refused here before combinerParameter runs.
bool scalarCombinerParameter(GLenum pname) {
    if (pname == GL_NUM_GENERAL_COMBINERS_NV || pname == GL_COLOR_SUM_CLAMP_NV) {
        return true;
    }
    raise(GL_INVALID_ENUM);
    return false;
}

// Turns a GL_VARIABLE_x_NV name into an index, relying on the names being consecutive. The last
// accepted index is given by the caller: 3 allows A to D for a general combiner, 6 allows A to G
// for the final one. GL_VARIABLE_C_NV gives 2.
bool variableIndex(GLenum variable, int last, int& index) {
    if (variable < GL_VARIABLE_A_NV || variable > GL_VARIABLE_A_NV + static_cast<GLenum>(last)) {
        raise(GL_INVALID_ENUM);
        return false;
    }
    index = static_cast<int>(variable - GL_VARIABLE_A_NV);
    return true;
}

const CombinerInput* combinerInputFor(GLenum stage, GLenum portion, GLenum variable) {
    int s = 0;
    int v = 0;
    CombinerPortion* p = nullptr;
    // The checks short-circuit, so a call with several bad names raises one error, from the first
    // check that fails. The order also matters because portionOf needs the index that stageIndex
    // has validated.
    if (!stageIndex(stage, s) || !portionOf(s, portion, p) || !variableIndex(variable, 3, v)) {
        return nullptr;
    }
    // The pointer refers to live state and is meant to be read at once. Null means an error has
    // already been raised, and answerInput then stays silent.
    return &p->variables[v];
}

// One input query's answer as a float, or false for an unknown name.
bool inputParameter(const CombinerInput& in, GLenum pname, GLint& out) {
    // The stored names are handed out as GLint, and answerInput converts them to the caller's
    // type. An unknown pname raises the error here, so no caller needs to add one.
    switch (pname) {
        case GL_COMBINER_INPUT_NV:
            out = static_cast<GLint>(in.input);
            return true;
        case GL_COMBINER_MAPPING_NV:
            out = static_cast<GLint>(in.mapping);
            return true;
        case GL_COMBINER_COMPONENT_USAGE_NV:
            out = static_cast<GLint>(in.componentUsage);
            return true;
        default:
            raise(GL_INVALID_ENUM);
            return false;
    }
}

// Looks up one output setting of a stage half. The dot-product and mux flags come out as 0 or 1
// and the rest as the GL names they were set with. When it returns false the error is already
// raised and out is untouched.
bool outputParameter(GLenum stage, GLenum portion, GLenum pname, GLint& out) {
    int s = 0;
    CombinerPortion* p = nullptr;
    if (!stageIndex(stage, s) || !portionOf(s, portion, p)) {
        return false;
    }
    switch (pname) {
        case GL_COMBINER_AB_OUTPUT_NV:
            out = static_cast<GLint>(p->abOutput);
            return true;
        case GL_COMBINER_CD_OUTPUT_NV:
            out = static_cast<GLint>(p->cdOutput);
            return true;
        case GL_COMBINER_SUM_OUTPUT_NV:
            out = static_cast<GLint>(p->sumOutput);
            return true;
        case GL_COMBINER_SCALE_NV:
            out = static_cast<GLint>(p->scale);
            return true;
        case GL_COMBINER_BIAS_NV:
            out = static_cast<GLint>(p->bias);
            return true;
        case GL_COMBINER_AB_DOT_PRODUCT_NV:
            out = p->abDotProduct;
            return true;
        case GL_COMBINER_CD_DOT_PRODUCT_NV:
            out = p->cdDotProduct;
            return true;
        case GL_COMBINER_MUX_SUM_NV:
            out = p->muxSum;
            return true;
        default:
            raise(GL_INVALID_ENUM);
            return false;
    }
}

// The final combiner has neither stages nor an RGB and alpha split, so the variable alone finds
// the input. Null means variableIndex has raised the error.
const CombinerInput* finalInputFor(GLenum variable) {
    int v = 0;
    if (!variableIndex(variable, 6, v)) {
        return nullptr;
    }
    return &combiners().finalCombiner.variables[v];
}

// --- texture shaders ---

bool isShaderOperation(GLenum op) {
    switch (op) {
        case GL_NONE:
        case GL_TEXTURE_1D:
        case GL_TEXTURE_2D:
        case GL_TEXTURE_RECTANGLE_NV:
        case GL_TEXTURE_CUBE_MAP_ARB:
        case GL_PASS_THROUGH_NV:
        case GL_CULL_FRAGMENT_NV:
        case GL_OFFSET_TEXTURE_2D_NV:
        case GL_OFFSET_TEXTURE_2D_SCALE_NV:
        case GL_OFFSET_TEXTURE_RECTANGLE_NV:
        case GL_OFFSET_TEXTURE_RECTANGLE_SCALE_NV:
        case GL_DEPENDENT_AR_TEXTURE_2D_NV:
        case GL_DEPENDENT_GB_TEXTURE_2D_NV:
        case GL_DOT_PRODUCT_NV:
        case GL_DOT_PRODUCT_DEPTH_REPLACE_NV:
        case GL_DOT_PRODUCT_TEXTURE_2D_NV:
        case GL_DOT_PRODUCT_TEXTURE_RECTANGLE_NV:
        case GL_DOT_PRODUCT_TEXTURE_CUBE_MAP_NV:
        case GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV:
        case GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV:
        case GL_DOT_PRODUCT_CONST_EYE_REFLECT_CUBE_MAP_NV:
            return true;
        default:
            return false;
    }
}

// Whether a unit can take an operation: one that reads earlier stages needs
// that many before it, and the first stage of a dot product that more
// stages finish cannot be the last unit.
bool operationFitsUnit(GLenum op, int unit) {
    switch (op) {
        case GL_OFFSET_TEXTURE_2D_NV:
        case GL_OFFSET_TEXTURE_2D_SCALE_NV:
        case GL_OFFSET_TEXTURE_RECTANGLE_NV:
        case GL_OFFSET_TEXTURE_RECTANGLE_SCALE_NV:
        case GL_DEPENDENT_AR_TEXTURE_2D_NV:
        case GL_DEPENDENT_GB_TEXTURE_2D_NV:
            return unit >= 1;
        // A plain dot product is an opening or middle step: it needs an earlier unit to read from
        // and a later one to finish the chain, so both the first and the last unit are refused.
        case GL_DOT_PRODUCT_NV:
            return unit >= 1 && unit < kTextureShaderUnits - 1;
        // This one needs two units before it and one after it, so it is bounded on both sides.
        case GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV:
            return unit >= 2 && unit < kTextureShaderUnits - 1;
        case GL_DOT_PRODUCT_DEPTH_REPLACE_NV:
        case GL_DOT_PRODUCT_TEXTURE_2D_NV:
        case GL_DOT_PRODUCT_TEXTURE_RECTANGLE_NV:
            return unit >= 2;
        // These close a chain of three dot products. With the two earlier ones and the texture
        // they read, three units must come before, so unit 3 is the first that qualifies.
        case GL_DOT_PRODUCT_TEXTURE_CUBE_MAP_NV:
        case GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV:
        case GL_DOT_PRODUCT_CONST_EYE_REFLECT_CUBE_MAP_NV:
            return unit >= 3;
        // The remaining operations, such as GL_TEXTURE_2D or GL_CULL_FRAGMENT_NV, depend on no
        // other unit and fit anywhere. Unknown names also land here, so isShaderOperation must be
        // asked first.
        default:
            return true;
    }
}

// The active unit's texture-shader state, or null (with an error) when the
// unit has none.
TextureShaderUnit* activeShaderUnit(int* index = nullptr) {
    GLint active = GL_TEXTURE0;
    // The active unit is asked of the real GL on each call, as the texture-shader calls address
    // whichever unit is active and no copy of that selection is used here.
    REAL(glGetIntegerv, GL_ACTIVE_TEXTURE, &active);
    int unit = active - GL_TEXTURE0;
    // More texture units may be selectable than have shader state, so the range is checked before
    // indexing. On failure the caller's index is not written.
    if (unit < 0 || unit >= kTextureShaderUnits) {
        raise(GL_INVALID_OPERATION);
        return nullptr;
    }
    if (index != nullptr) {
        *index = unit;
    }
    return &current().fragment.textureShader.units[unit];
}

// The unit's floating-point parameter named pname and its size, or null.
float* floatField(TextureShaderUnit& unit, GLenum pname, int& count) {
    // Setter and query share this lookup, so a parameter added here is both settable and readable.
    // The sizes must agree with those in answerTextureShader, and a name of more than one value
    // must stay out of scalarShaderEnv.
    switch (pname) {
        case GL_OFFSET_TEXTURE_MATRIX_NV:
            count = 4;
            return unit.offsetTextureMatrix.data();
        case GL_OFFSET_TEXTURE_SCALE_NV:
            count = 1;
            return &unit.offsetTextureScale;
        case GL_OFFSET_TEXTURE_BIAS_NV:
            count = 1;
            return &unit.offsetTextureBias;
        case GL_CONST_EYE_NV:
            count = 3;
            return unit.constEye.data();
        default:
            // Null is not an error here: count is left alone, nothing is raised, and the caller
            // goes on to its own switch for the enum parameters.
            return nullptr;
    }
}

// Shared body of the glTexEnv setters for the texture-shader target. As in combinerParameter,
// exactly one of f and i is non-null. The array must hold as many values as pname needs, up to
// four.
void textureShaderEnv(GLenum pname, const GLfloat* f, const GLint* i) {
    int index = 0;
    TextureShaderUnit* unit = activeShaderUnit(&index);
    if (unit == nullptr) {
        return;
    }
    // Reads an element as a GL name from whichever array was given. The float calls pass names as
    // floats, and GL names are small enough to survive that exactly.
    auto asEnum = [&](int k) {
        return f != nullptr ? static_cast<GLenum>(f[k]) : static_cast<GLenum>(i[k]);
    };
    int count = 0;
    // Float parameters are finished here and stored as given, with no clamping. The names left for
    // the switch below hold GL enums.
    if (float* field = floatField(*unit, pname, count)) {
        for (int k = 0; k < count; ++k) {
            field[k] = f != nullptr ? f[k] : static_cast<float>(i[k]);
        }
        return;
    }
    switch (pname) {
        case GL_SHADER_OPERATION_NV:
            if (!isShaderOperation(asEnum(0))) {
                raise(GL_INVALID_ENUM);
                return;
            }
            // The unit is checked after the name, so an unknown operation gives GL_INVALID_ENUM
            // and a known one on the wrong unit GL_INVALID_OPERATION. GL_DOT_PRODUCT_NV on unit 0,
            // for instance, is refused and the old operation stays.
            if (!operationFitsUnit(asEnum(0), index)) {
                raise(GL_INVALID_OPERATION);
                return;
            }
            unit->operation = asEnum(0);
            return;
        case GL_CULL_MODES_NV:
            // All four modes are checked before any is stored, so a bad fourth value does not
            // leave the first three changed.
            for (int k = 0; k < 4; ++k) {
                if (asEnum(k) != GL_LESS && asEnum(k) != GL_GEQUAL) {
                    raise(GL_INVALID_ENUM);
                    return;
                }
            }
            for (int k = 0; k < 4; ++k) {
                unit->cullModes[k] = asEnum(k);
            }
            return;
        case GL_RGBA_UNSIGNED_DOT_PRODUCT_MAPPING_NV:
            if (asEnum(0) != GL_UNSIGNED_IDENTITY_NV && asEnum(0) != GL_EXPAND_NORMAL_NV) {
                raise(GL_INVALID_ENUM);
                return;
            }
            unit->rgbaUnsignedDotProductMapping = asEnum(0);
            return;
        // The accepted range ends just below the active unit: unit 2 may name GL_TEXTURE0 or
        // GL_TEXTURE1. For unit 0 the range is empty, so every value is refused.
        case GL_PREVIOUS_TEXTURE_INPUT_NV:
            // Only an earlier unit can be the previous input.
            if (asEnum(0) < GL_TEXTURE0 || asEnum(0) >= GL_TEXTURE0 + static_cast<GLenum>(index)) {
                raise(GL_INVALID_OPERATION);
                return;
            }
            unit->previousTextureInput = asEnum(0);
            return;
        default:
            raise(GL_INVALID_ENUM);
            return;
    }
}

// Lists the parameters that glTexEnvi and glTexEnvf may set. The matrix, the eye vector and the
// cull modes would read three or four elements from the address of a single parameter, so they are
// turned away before textureShaderEnv is reached.
bool scalarShaderEnv(GLenum pname) {
    switch (pname) {
        case GL_SHADER_OPERATION_NV:
        case GL_RGBA_UNSIGNED_DOT_PRODUCT_MAPPING_NV:
        case GL_PREVIOUS_TEXTURE_INPUT_NV:
        case GL_OFFSET_TEXTURE_SCALE_NV:
        case GL_OFFSET_TEXTURE_BIAS_NV:
            return true;
        default:
            raise(GL_INVALID_ENUM);
            return false;
    }
}

// A texture-shader query's answer, as doubles; false after an error.
bool textureShaderQuery(GLenum pname, double* v) {
    // The caller's array must have room for four values. Double is used because it holds both the
    // float parameters and the GL names exactly, so one query serves both result types.
    int index = 0;
    TextureShaderUnit* unit = activeShaderUnit(&index);
    if (unit == nullptr) {
        return false;
    }
    int count = 0;
    if (float* field = floatField(*unit, pname, count)) {
        for (int k = 0; k < count; ++k) {
            v[k] = field[k];
        }
        return true;
    }
    switch (pname) {
        case GL_SHADER_OPERATION_NV:
            v[0] = unit->operation;
            return true;
        case GL_CULL_MODES_NV:
            for (int k = 0; k < 4; ++k) {
                v[k] = unit->cullModes[k];
            }
            return true;
        case GL_RGBA_UNSIGNED_DOT_PRODUCT_MAPPING_NV:
            v[0] = unit->rgbaUnsignedDotProductMapping;
            return true;
        case GL_PREVIOUS_TEXTURE_INPUT_NV:
            v[0] = unit->previousTextureInput;
            return true;
        // This name can only be queried; the setter has no case for it and raises GL_INVALID_ENUM.
        // The answer is worked out on each query rather than stored.
        case GL_SHADER_CONSISTENT_NV: {
            FragmentState& state = current().fragment;
            // The state is refreshed first because the consistency test reads it, and a stale copy
            // could give an answer for settings that no longer hold.
            refreshFromGl(state);
            v[0] = shaderStageConsistent(state, index) ? GL_TRUE : GL_FALSE;
            return true;
        }
        default:
            raise(GL_INVALID_ENUM);
            return false;
    }
}

// The input and output queries in the caller's type.
template <typename T>
void answerInput(const CombinerInput* in, GLenum pname, T* params) {
    // The caller's memory is written only on success, so after an error params keeps what it held.
    // A null input is an error already raised by the lookup.
    GLint value = 0;
    if (in != nullptr && inputParameter(*in, pname, value)) {
        *params = static_cast<T>(value);
    }
}

template <typename T>
void answerOutput(GLenum stage, GLenum portion, GLenum pname, T* params) {
    GLint value = 0;
    if (outputParameter(stage, portion, pname, value)) {
        *params = static_cast<T>(value);
    }
}

// glGetTexEnv of the texture-shader target in the caller's type.
template <typename T>
void answerTextureShader(GLenum pname, T* params) {
    double v[4] = {0, 0, 0, 0};
    if (!textureShaderQuery(pname, v)) {
        return;
    }
    // The number of values written must match what textureShaderQuery filled in and must not
    // exceed what the name calls for, since a caller asking for a single value may have room for
    // just one.
    int n = 1;
    if (pname == GL_CULL_MODES_NV || pname == GL_OFFSET_TEXTURE_MATRIX_NV) {
        n = 4;
    } else if (pname == GL_CONST_EYE_NV) {
        n = 3;
    }
    for (int k = 0; k < n; ++k) {
        params[k] = static_cast<T>(v[k]);
    }
}

}  // namespace

// --- register combiners ---

void GLAPIENTRY glCombinerParameterfvNV(GLenum pname, const GLfloat* params) {
    combinerParameter(pname, params, nullptr);
}

void GLAPIENTRY glCombinerParameterivNV(GLenum pname, const GLint* params) {
    combinerParameter(pname, nullptr, params);
}

void GLAPIENTRY glCombinerParameterfNV(GLenum pname, GLfloat param) {
    // The filter raises the error itself, so nothing more is needed when it refuses.
    if (scalarCombinerParameter(pname)) {
        combinerParameter(pname, &param, nullptr);
    }
}

void GLAPIENTRY glCombinerParameteriNV(GLenum pname, GLint param) {
    if (logging()) {
        logCall("glCombinerParameteriNV(0x%04X, %d)", pname, param);
    }
    if (scalarCombinerParameter(pname)) {
        combinerParameter(pname, nullptr, &param);
    }
}

void GLAPIENTRY glCombinerInputNV(GLenum stage, GLenum portion, GLenum variable, GLenum input,
                                  GLenum mapping, GLenum componentUsage) {
    if (logging()) {
        logCall("glCombinerInputNV(%u, 0x%04X, 0x%04X, 0x%04X, 0x%04X, 0x%04X)",
                stage - GL_COMBINER0_NV, portion, variable, input, mapping, componentUsage);
    }
    int s = 0;
    int v = 0;
    CombinerPortion* p = nullptr;
    // The same chain of checks as combinerInputFor, repeated because this call needs a writable
    // portion. Nothing is stored until every check below has passed, so a refused call leaves the
    // input as it was.
    if (!stageIndex(stage, s) || !portionOf(s, portion, p) || !variableIndex(variable, 3, v)) {
        return;
    }
    if (!isRegister(input, false) || !isMapping(mapping)) {
        raise(GL_INVALID_ENUM);
        return;
    }
    bool usageKnown =
        componentUsage == GL_RGB || componentUsage == GL_ALPHA || componentUsage == GL_BLUE;
    if (!usageKnown) {
        raise(GL_INVALID_ENUM);
        return;
    }
    // RGB reads RGB or alpha; alpha reads alpha or blue; fog has no alpha
    // in a general combiner.
    bool usageFits = portion == GL_RGB ? componentUsage != GL_BLUE : componentUsage != GL_RGB;
    // The fog rule is particular to general combiners; glFinalCombinerInputNV accepts fog alpha.
    if (!usageFits || (input == GL_FOG && componentUsage == GL_ALPHA)) {
        raise(GL_INVALID_OPERATION);
        return;
    }
    p->variables[v] = CombinerInput{input, mapping, componentUsage};
}

void GLAPIENTRY glCombinerOutputNV(GLenum stage, GLenum portion, GLenum abOutput, GLenum cdOutput,
                                   GLenum sumOutput, GLenum scale, GLenum bias,
                                   GLboolean abDotProduct, GLboolean cdDotProduct,
                                   GLboolean muxSum) {
    if (logging()) {
        logCall("glCombinerOutputNV(%u, 0x%04X, 0x%04X, 0x%04X, 0x%04X, 0x%04X, 0x%04X, %d%d%d)",
                stage - GL_COMBINER0_NV, portion, abOutput, cdOutput, sumOutput, scale, bias,
                abDotProduct, cdDotProduct, muxSum);
    }
    int s = 0;
    CombinerPortion* p = nullptr;
    if (!stageIndex(stage, s) || !portionOf(s, portion, p)) {
        return;
    }
    if (!isOutput(abOutput) || !isOutput(cdOutput) || !isOutput(sumOutput)) {
        raise(GL_INVALID_ENUM);
        return;
    }
    bool scaleKnown = scale == GL_NONE || scale == GL_SCALE_BY_TWO_NV ||
                      scale == GL_SCALE_BY_FOUR_NV || scale == GL_SCALE_BY_ONE_HALF_NV;
    if (!scaleKnown || (bias != GL_NONE && bias != GL_BIAS_BY_NEGATIVE_ONE_HALF_NV)) {
        raise(GL_INVALID_ENUM);
        return;
    }
    // A dot product yields one value for the RGB half, so the alpha half cannot ask for one.
    // GLboolean values other than 0 all count as true here.
    if (portion == GL_ALPHA && (abDotProduct || cdDotProduct)) {
        raise(GL_INVALID_VALUE);
        return;
    }
    // A bias may go with no scale or with a scale by two, but not with one half or four.
    bool scaleWithBias =
        (scale == GL_SCALE_BY_ONE_HALF_NV || scale == GL_SCALE_BY_FOUR_NV) && bias != GL_NONE;
    // Outputs other than DISCARD_NV name distinct registers.
    bool twice = (abOutput != GL_DISCARD_NV && (abOutput == cdOutput || abOutput == sumOutput)) ||
                 (cdOutput != GL_DISCARD_NV && cdOutput == sumOutput);
    // GL_DISCARD_NV may repeat, real registers may not. Spare0, discard, discard passes; spare0,
    // discard, spare0 is refused because the AB and sum results would land in the same register.
    if (scaleWithBias || twice) {
        raise(GL_INVALID_OPERATION);
        return;
    }
    // All eight settings are replaced together, once nothing can fail any more. The flags are
    // reduced to true or false, so a query gives 1 even if another nonzero value was passed.
    p->abOutput = abOutput;
    p->cdOutput = cdOutput;
    p->sumOutput = sumOutput;
    p->scale = scale;
    p->bias = bias;
    p->abDotProduct = abDotProduct != GL_FALSE;
    p->cdDotProduct = cdDotProduct != GL_FALSE;
    p->muxSum = muxSum != GL_FALSE;
}

void GLAPIENTRY glFinalCombinerInputNV(GLenum variable, GLenum input, GLenum mapping,
                                       GLenum componentUsage) {
    if (logging()) {
        logCall("glFinalCombinerInputNV(0x%04X, 0x%04X, 0x%04X, 0x%04X)", variable, input, mapping,
                componentUsage);
    }
    int v = 0;
    if (!variableIndex(variable, 6, v)) {
        return;
    }
    // Names the final combiner never accepts give GL_INVALID_ENUM. Valid names in a forbidden
    // combination are left for the second check, which gives GL_INVALID_OPERATION.
    if (!isRegister(input, true) ||
        (mapping != GL_UNSIGNED_IDENTITY_NV && mapping != GL_UNSIGNED_INVERT_NV) ||
        (componentUsage != GL_RGB && componentUsage != GL_ALPHA && componentUsage != GL_BLUE)) {
        raise(GL_INVALID_ENUM);
        return;
    }
    // Both composites are computed from other inputs and have no alpha of their own, which is
    // behind most of the limits below.
    bool composite = input == GL_E_TIMES_F_NV || input == GL_SPARE0_PLUS_SECONDARY_COLOR_NV;
    bool efg = variable == GL_VARIABLE_E_NV || variable == GL_VARIABLE_F_NV ||
               variable == GL_VARIABLE_G_NV;
    // G supplies a single value, so it reads alpha or blue. The other variables read RGB or alpha.
    bool usageFits =
        variable == GL_VARIABLE_G_NV ? componentUsage != GL_RGB : componentUsage != GL_BLUE;
    // E, F and G may read neither composite, A may read only the E times F product, and B, C and D
    // may read both. The component must then be RGB: B reading GL_E_TIMES_F_NV as RGB passes, as
    // alpha it is refused.
    if ((efg && composite) ||
        (variable == GL_VARIABLE_A_NV && input == GL_SPARE0_PLUS_SECONDARY_COLOR_NV) ||
        !usageFits || (composite && componentUsage == GL_ALPHA)) {
        raise(GL_INVALID_OPERATION);
        return;
    }
    combiners().finalCombiner.variables[v] = CombinerInput{input, mapping, componentUsage};
}

// Sets a constant colour belonging to one stage, stored apart from the shared pair that
// combinerParameter sets. Four floats are read before pname is looked at, so params must hold four
// even for a name that is then refused.
void GLAPIENTRY glCombinerStageParameterfvNV(GLenum stage, GLenum pname, const GLfloat* params) {
    if (logging()) {
        logCall("glCombinerStageParameterfvNV(%u, 0x%04X, %g %g %g %g)", stage - GL_COMBINER0_NV,
                pname, params[0], params[1], params[2], params[3]);
    }
    int s = 0;
    if (!stageIndex(stage, s)) {
        return;
    }
    Color c{};
    for (int k = 0; k < 4; ++k) {
        // Clamped to [0, 1] as the shared constants are, so a query returns the clamped colour and
        // not the one passed in.
        c[k] = params[k] < 0.0f ? 0.0f : (params[k] > 1.0f ? 1.0f : params[k]);
    }
    if (pname == GL_CONSTANT_COLOR0_NV) {
        combiners().stages[s].constant0 = c;
    } else if (pname == GL_CONSTANT_COLOR1_NV) {
        combiners().stages[s].constant1 = c;
    } else {
        raise(GL_INVALID_ENUM);
    }
}

void GLAPIENTRY glGetCombinerStageParameterfvNV(GLenum stage, GLenum pname, GLfloat* params) {
    int s = 0;
    if (!stageIndex(stage, s)) {
        return;
    }
    const GeneralCombiner& g = combiners().stages[s];
    // The name is checked first because the selection below treats everything other than
    // GL_CONSTANT_COLOR0_NV as the second colour.
    if (pname != GL_CONSTANT_COLOR0_NV && pname != GL_CONSTANT_COLOR1_NV) {
        raise(GL_INVALID_ENUM);
        return;
    }
    const Color& c = pname == GL_CONSTANT_COLOR0_NV ? g.constant0 : g.constant1;
    for (int k = 0; k < 4; ++k) {
        params[k] = c[k];
    }
}

void GLAPIENTRY glGetCombinerInputParameterivNV(GLenum stage, GLenum portion, GLenum variable,
                                                GLenum pname, GLint* params) {
    // The lookup runs first and raises any error about stage, portion or variable; answerInput
    // then deals with pname. Only one of them can raise an error in a call.
    answerInput(combinerInputFor(stage, portion, variable), pname, params);
}

void GLAPIENTRY glGetCombinerInputParameterfvNV(GLenum stage, GLenum portion, GLenum variable,
                                                GLenum pname, GLfloat* params) {
    answerInput(combinerInputFor(stage, portion, variable), pname, params);
}

void GLAPIENTRY glGetCombinerOutputParameterivNV(GLenum stage, GLenum portion, GLenum pname,
                                                 GLint* params) {
    answerOutput(stage, portion, pname, params);
}

void GLAPIENTRY glGetCombinerOutputParameterfvNV(GLenum stage, GLenum portion, GLenum pname,
                                                 GLfloat* params) {
    answerOutput(stage, portion, pname, params);
}

void GLAPIENTRY glGetFinalCombinerInputParameterivNV(GLenum variable, GLenum pname, GLint* params) {
    answerInput(finalInputFor(variable), pname, params);
}

void GLAPIENTRY glGetFinalCombinerInputParameterfvNV(GLenum variable, GLenum pname,
                                                     GLfloat* params) {
    answerInput(finalInputFor(variable), pname, params);
}

// --- texture environment: the texture-shader target is the layer's ---

void GLAPIENTRY glTexEnvi(GLenum target, GLenum pname, GLint param) {
    // Every other target belongs to the real GL, which also does its own error checking. The
    // texture-shader target is kept in the fragment state and is not forwarded.
    if (target != GL_TEXTURE_SHADER_NV) {
        REAL(glTexEnvi, target, pname, param);
        return;
    }
    if (logging()) {
        logCall("glTexEnvi(GL_TEXTURE_SHADER_NV, 0x%04X, 0x%04X)", pname, param);
    }
    if (scalarShaderEnv(pname)) {
        textureShaderEnv(pname, nullptr, &param);
    }
}

void GLAPIENTRY glTexEnvf(GLenum target, GLenum pname, GLfloat param) {
    if (target != GL_TEXTURE_SHADER_NV) {
        REAL(glTexEnvf, target, pname, param);
        return;
    }
    if (scalarShaderEnv(pname)) {
        textureShaderEnv(pname, &param, nullptr);
    }
}

void GLAPIENTRY glTexEnviv(GLenum target, GLenum pname, const GLint* params) {
    if (target != GL_TEXTURE_SHADER_NV) {
        REAL(glTexEnviv, target, pname, params);
        return;
    }
    // No scalar filter is needed here, as the caller passes an array and every parameter,
    // including the four-element ones, may be set this way.
    textureShaderEnv(pname, nullptr, params);
}

void GLAPIENTRY glTexEnvfv(GLenum target, GLenum pname, const GLfloat* params) {
    if (target != GL_TEXTURE_SHADER_NV) {
        REAL(glTexEnvfv, target, pname, params);
        return;
    }
    textureShaderEnv(pname, params, nullptr);
}

void GLAPIENTRY glGetTexEnviv(GLenum target, GLenum pname, GLint* params) {
    if (target != GL_TEXTURE_SHADER_NV) {
        REAL(glGetTexEnviv, target, pname, params);
        return;
    }
    // Answers from the stored state, including GL_SHADER_CONSISTENT_NV, which is worked out at
    // this point. On an error params is left as it was.
    answerTextureShader(pname, params);
}

void GLAPIENTRY glGetTexEnvfv(GLenum target, GLenum pname, GLfloat* params) {
    if (target != GL_TEXTURE_SHADER_NV) {
        REAL(glGetTexEnvfv, target, pname, params);
        return;
    }
    answerTextureShader(pname, params);
}
