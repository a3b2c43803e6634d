// The register combiners and texture shaders written out as one ARB fragment
// program: texture-shader stages (or conventional texturing) fill the
// TEXTUREi registers, the general combiners run in order on a register file
// of temporaries (RGB portions in xyz, alpha portions in w), and the final
// combiner writes result.color. Everything is computed in floating point;
// the combiners clamp where the register file holds its values.
#include "tools/legacy-gl/fragment/FragmentProgram.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>

namespace legacygl {
namespace {

// Turns register combiner and texture shader state into ARB fragment program text, plus the local
// parameter values that text reads. Consistency decides which texture shader stages may run, and
// Writer emits the text in a fixed order: texturing, register file, general combiners, final
// combiner. The shape key covers the state that picks instructions, while colours, matrices and
// eye vectors travel separately as locals, so changing only those leaves the text alone. The
// locals' layout, the L[] indices in Writer and the fields in the key have to change together.
enum class ResultType {
    Invalid,
    UnsignedRgba,
    SignedRgba,
    // Signed RGB with unsigned alpha. No stage accepts this type as its previous input, because
    // previousInputFits lists the types it takes and this one is not among them.
    MixedRgba,
    UnsignedHilo,
    SignedHilo,
    // Offsets for the offset-texture stages, which accept no other type as previous input.
    Dsdt,
    Float
};

// Sorts a texture format by how its components are read. Whatever is not listed, plain RGBA,
// luminance and alpha formats included, falls through to UnsignedRgba.
ResultType formatType(GLenum format) {
    switch (format) {
        case GL_SIGNED_RGBA_NV:
        case GL_SIGNED_RGBA8_NV:
        case GL_SIGNED_RGB_NV:
        case GL_SIGNED_RGB8_NV:
        case GL_SIGNED_LUMINANCE_NV:
        case GL_SIGNED_LUMINANCE8_NV:
        case GL_SIGNED_LUMINANCE_ALPHA_NV:
        case GL_SIGNED_LUMINANCE8_ALPHA8_NV:
        case GL_SIGNED_ALPHA_NV:
        case GL_SIGNED_ALPHA8_NV:
        case GL_SIGNED_INTENSITY_NV:
        case GL_SIGNED_INTENSITY8_NV:
            return ResultType::SignedRgba;
        case GL_SIGNED_RGB_UNSIGNED_ALPHA_NV:
        case GL_SIGNED_RGB8_UNSIGNED_ALPHA8_NV:
            return ResultType::MixedRgba;
        case GL_HILO_NV:
        case GL_HILO8_NV:
        case GL_HILO16_NV:
            return ResultType::UnsignedHilo;
        case GL_SIGNED_HILO_NV:
        case GL_SIGNED_HILO8_NV:
        case GL_SIGNED_HILO16_NV:
            return ResultType::SignedHilo;
        case GL_DSDT_NV:
        case GL_DSDT8_NV:
        case GL_DSDT_MAG_NV:
        case GL_DSDT8_MAG8_NV:
        case GL_DSDT_MAG_INTENSITY_NV:
        case GL_DSDT8_MAG8_INTENSITY8_NV:
        case GL_DSDT_MAG_VIB_NV:
            return ResultType::Dsdt;
        default:
            return ResultType::UnsignedRgba;
    }
}

// An offset-scale stage multiplies by the third component of its previous input, so
// previousInputFits demands one of these formats there.
bool hasMagnitude(GLenum format) {
    return format == GL_DSDT_MAG_NV || format == GL_DSDT8_MAG8_NV ||
           format == GL_DSDT_MAG_INTENSITY_NV || format == GL_DSDT8_MAG8_INTENSITY8_NV ||
           format == GL_DSDT_MAG_VIB_NV;
}

// These DSDT formats carry a usable fourth component, which fetch copies into the alpha of the
// texture register. GL_DSDT_MAG_VIB_NV has a magnitude but is left out here, so its register stays
// zero.
bool hasIntensity(GLenum format) {
    return format == GL_DSDT_MAG_INTENSITY_NV || format == GL_DSDT8_MAG8_INTENSITY8_NV;
}

// For these formats fetch sets the RGB part of the texture register to one, so that a combiner
// multiplying by it keeps its colour.
bool isAlphaFormat(GLenum format) {
    return format == GL_ALPHA || format == GL_ALPHA4 || format == GL_ALPHA8 ||
           format == GL_ALPHA12 || format == GL_ALPHA16 || format == GL_SIGNED_ALPHA_NV ||
           format == GL_SIGNED_ALPHA8_NV;
}

// Separates formats that give the combiners a colour from HILO and DSDT formats, which serve only
// as input to later stages and leave the texture register zero, apart from an intensity.
bool isRgbaType(ResultType type) {
    return type == ResultType::UnsignedRgba || type == ResultType::SignedRgba ||
           type == ResultType::MixedRgba;
}

// An operation outside this list makes its stage inconsistent. The check must come first, because
// samplesTexture works by exclusion and would answer true for an unknown value.
bool isKnownOperation(GLenum op) {
    switch (op) {
        case GL_NONE:
        case GL_TEXTURE_1D:
        case GL_TEXTURE_2D:
        case GL_TEXTURE_RECTANGLE_NV:
        case GL_TEXTURE_CUBE_MAP:
        case GL_TEXTURE_3D:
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
        case GL_DOT_PRODUCT_TEXTURE_3D_NV:
        case GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV:
        case GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV:
        case GL_DOT_PRODUCT_CONST_EYE_REFLECT_CUBE_MAP_NV:
            return true;
        default:
            return false;
    }
}

bool isOffset(GLenum op) {
    return op == GL_OFFSET_TEXTURE_2D_NV || op == GL_OFFSET_TEXTURE_2D_SCALE_NV ||
           op == GL_OFFSET_TEXTURE_RECTANGLE_NV || op == GL_OFFSET_TEXTURE_RECTANGLE_SCALE_NV;
}

// The scaling variants, which need an unsigned RGBA texture of their own and a magnitude in the
// previous input. Both are also covered by isOffset.
bool isOffsetScale(GLenum op) {
    return op == GL_OFFSET_TEXTURE_2D_SCALE_NV || op == GL_OFFSET_TEXTURE_RECTANGLE_SCALE_NV;
}

bool isDependent(GLenum op) {
    return op == GL_DEPENDENT_AR_TEXTURE_2D_NV || op == GL_DEPENDENT_GB_TEXTURE_2D_NV;
}

// Every operation that computes a dot product of its coordinates with the
// previous input.
bool isDotProduct(GLenum op) {
    return op == GL_DOT_PRODUCT_NV || op == GL_DOT_PRODUCT_DEPTH_REPLACE_NV ||
           op == GL_DOT_PRODUCT_TEXTURE_2D_NV || op == GL_DOT_PRODUCT_TEXTURE_RECTANGLE_NV ||
           op == GL_DOT_PRODUCT_TEXTURE_CUBE_MAP_NV || op == GL_DOT_PRODUCT_TEXTURE_3D_NV ||
           op == GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV || op == GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV ||
           op == GL_DOT_PRODUCT_CONST_EYE_REFLECT_CUBE_MAP_NV;
}

bool isReflect(GLenum op) {
    return op == GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV ||
           op == GL_DOT_PRODUCT_CONST_EYE_REFLECT_CUBE_MAP_NV;
}

// Defined by exclusion, so a new operation that fetches nothing has to be added here, or its stage
// will also be required to have a consistent texture. The diffuse cube map counts as sampling
// although its fetch is written one stage late.
bool samplesTexture(GLenum op) {
    return op != GL_NONE && op != GL_PASS_THROUGH_NV && op != GL_CULL_FRAGMENT_NV &&
           op != GL_DOT_PRODUCT_NV && op != GL_DOT_PRODUCT_DEPTH_REPLACE_NV;
}

// Stages whose previousTextureInput matters. Other stages may hold any value there, since neither
// the checks nor the written text look at it.
bool readsPrevious(GLenum op) {
    return isOffset(op) || isDependent(op) || isDotProduct(op);
}

// The type of a consistent stage's shader result.
ResultType shaderResultType(const TextureShaderUnit& unit) {
    // Meaningful only for a stage already found consistent. Pass-through is unsigned because
    // writeStage saturates it, and the two scaling offsets are unsigned because consistent refuses
    // any other texture for them. Invalid marks stages that leave no shader result for a later one
    // to read.
    switch (unit.operation) {
        case GL_NONE:
        case GL_CULL_FRAGMENT_NV:
        case GL_DOT_PRODUCT_DEPTH_REPLACE_NV:
            return ResultType::Invalid;
        case GL_PASS_THROUGH_NV:
        case GL_OFFSET_TEXTURE_2D_SCALE_NV:
        case GL_OFFSET_TEXTURE_RECTANGLE_SCALE_NV:
            return ResultType::UnsignedRgba;
        case GL_DOT_PRODUCT_NV:
            return ResultType::Float;
        default:
            return formatType(unit.textureFormat);
    }
}

// Answers whether one stage may run given the stages around it. It keeps a reference to the units
// rather than a copy, so the TextureShaderState must outlive it, and results are recomputed on
// each call.
class Consistency {
  public:
    explicit Consistency(const TextureShaderState& state) : units_(state.units) {}

    // `asking` is the neighbour whose own check led here: a diffuse stage
    // and the reflect stage after it each require the other, and each
    // leaves out the check of the one that asked.
    bool consistent(int i, int asking = -1) const {
        const TextureShaderUnit& unit = units_[i];
        const GLenum op = unit.operation;
        if (!isKnownOperation(op))
            return false;
        // These three need neither a texture nor an earlier stage, so nothing further can make
        // them inconsistent.
        if (op == GL_NONE || op == GL_PASS_THROUGH_NV || op == GL_CULL_FRAGMENT_NV)
            return true;
        if (samplesTexture(op) && !unit.textureConsistent)
            return false;
        if (isOffsetScale(op) && formatType(unit.textureFormat) != ResultType::UnsignedRgba)
            return false;
        if (readsPrevious(op) && !previousInputFits(i))
            return false;
        switch (op) {
            // The lookup takes its first coordinate from the dot product of stage i - 1 and its
            // second from its own, so a plain dot product stage must sit directly before it.
            case GL_DOT_PRODUCT_TEXTURE_2D_NV:
            case GL_DOT_PRODUCT_TEXTURE_RECTANGLE_NV:
                return isConsistentDot(i - 1);
            case GL_DOT_PRODUCT_DEPTH_REPLACE_NV:
                // Depth can be replaced once per fragment, and the earliest consistent stage wins.
                // With dot products in stages 0 and 2 and depth replace in 1 and 3, stage 3 is
                // refused. An earlier depth replace that is itself inconsistent does not count.
                for (int j = 0; j < i; ++j) {
                    if (units_[j].operation == GL_DOT_PRODUCT_DEPTH_REPLACE_NV && consistent(j))
                        return false;
                }
                return isConsistentDot(i - 1);
            // Three coordinates are needed: two from the dot product stages just before and one
            // from this stage, so i must be at least 2. isConsistentDot turns the negative index
            // of an earlier stage into false.
            case GL_DOT_PRODUCT_TEXTURE_CUBE_MAP_NV:
            case GL_DOT_PRODUCT_TEXTURE_3D_NV:
                return isConsistentDot(i - 1) && isConsistentDot(i - 2);
            case GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV:
            case GL_DOT_PRODUCT_CONST_EYE_REFLECT_CUBE_MAP_NV: {
                const int previous = static_cast<int>(unit.previousTextureInput) - GL_TEXTURE0;
                // The previous input must lie before both stages that supply the other two dot
                // products. As previousInputFits has already refused a negative index, stage 2 can
                // never pass, and stage 3 passes only when it reads stage 0.
                if (i < 2 || previous >= i - 2)
                    return false;
                if (!isConsistentDot(i - 2))
                    return false;
                // The middle component of the normal may come from a diffuse stage as well as from
                // a plain dot product, since writeStage stores a dot product for both.
                if (units_[i - 1].operation == GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV)
                    return asking == i - 1 || consistent(i - 1, i);
                return isConsistentDot(i - 1);
            }
            case GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV:
                // The diffuse lookup takes its third coordinate from the dot product of the
                // reflect stage after it, so it cannot be the last stage or stand without that
                // neighbour.
                if (i + 1 >= kTextureShaderUnits || !isReflect(units_[i + 1].operation))
                    return false;
                if (!isConsistentDot(i - 1))
                    return false;
                return asking == i + 1 || consistent(i + 1, i);
            default:
                return true;
        }
    }

  private:
    // Takes any index, including the negative ones that callers get from i - 1 or i - 2. Only
    // GL_DOT_PRODUCT_NV itself qualifies, not the other operations that also compute a dot
    // product.
    bool isConsistentDot(int j) const {
        return j >= 0 && units_[j].operation == GL_DOT_PRODUCT_NV && consistent(j);
    }

    // Checks that the stage named as previous input comes earlier, is consistent and yields a type
    // this operation can read. The index is the enum's distance from GL_TEXTURE0, so stage 2 may
    // name GL_TEXTURE0 or GL_TEXTURE1, while naming itself gives p = 2 and is refused.
    bool previousInputFits(int i) const {
        const TextureShaderUnit& unit = units_[i];
        const int p = static_cast<int>(unit.previousTextureInput) - GL_TEXTURE0;
        if (p < 0 || p >= i)
            return false;
        const TextureShaderUnit& previous = units_[p];
        // A plain dot product stage writes only its component of dot and no shd register, so there
        // would be nothing for a later stage to read.
        if (previous.operation == GL_DOT_PRODUCT_NV || !consistent(p))
            return false;
        const ResultType type = shaderResultType(previous);
        if (type == ResultType::Invalid)
            return false;
        if (isOffset(unit.operation)) {
            if (type != ResultType::Dsdt)
                return false;
            // The plain offset needs two offsets only, while the scaling one also reads the third
            // component as a magnitude.
            return !isOffsetScale(unit.operation) || hasMagnitude(previous.textureFormat);
        }
        if (isDependent(unit.operation))
            return type == ResultType::UnsignedRgba;
        // Dot products take what writeDotProduct knows how to remap. MixedRgba and Dsdt fall out
        // here.
        return type == ResultType::UnsignedRgba || type == ResultType::SignedRgba ||
               type == ResultType::UnsignedHilo || type == ResultType::SignedHilo;
    }

    const std::array<TextureShaderUnit, kTextureShaderUnits>& units_;
};

// Indexed by stage number in dotOf and by coordinate number in writeCull, so both indices must
// stay within 0 to 3.
constexpr const char* kComponent = "xyzw";

// Builds the program text for one state. Output gathers in out_ and is never reset, so a Writer
// serves for a single call of program(). The state is held by reference and must outlive it.
class Writer {
  public:
    explicit Writer(const FragmentState& state) : state_(state) {}

    std::string program() {
        out_ << "!!ARBfp1.0\n";
        // Operands throughout the text use these components: k.x is 0, k.y is 1, k.z is 2 and k.w
        // is 0.5. In k2, x is the factor 4 and y is 1 / ln 2, which turns a power of e into a
        // power of two for EX2.
        out_ << "PARAM k = {0, 1, 2, 0.5};\n";
        out_ << "PARAM k2 = {4, 1.4426950409, 0, 0};\n";
        out_ << "PARAM zero = {0, 0, 0, 0};\n";
        // The indices into L are the kLocal constants, the same ones fragmentProgramLocals fills
        // by. Declaring the whole range lets any stage name its entry without further bookkeeping.
        out_ << "PARAM L[" << kFragmentLocalCount << "] = { program.local[0.."
             << kFragmentLocalCount - 1 << "] };\n";
        out_ << "TEMP pri, sec, fog, spare0, spare1, tex0, tex1, tex2, tex3;\n";
        out_ << "TEMP shd0, shd1, shd2, shd3, dot, coord, t, aux;\n";
        out_ << "TEMP va, vb, vc, vd, ab, cd, sum, ef, sps;\n";
        if (state_.textureShader.enabled) {
            writeTextureShaders();
        } else {
            writeConventionalTexturing();
        }
        // Has to follow the texturing, because SPARE0 alpha is loaded from tex0.
        writeRegisterFile();
        for (int s = 0;
             s < std::clamp(state_.combiners.numGeneralCombiners, 1, kMaxGeneralCombiners); ++s) {
            writeGeneralCombiner(s);
        }
        writeFinalCombiner();
        out_ << "END\n";
        return out_.str();
    }

  private:
    void line(const std::string& text) { out_ << text << ";\n"; }

    static std::string tex(int i) { return "tex" + std::to_string(i); }
    static std::string shd(int i) { return "shd" + std::to_string(i); }
    static std::string coordOf(int i) { return "fragment.texcoord[" + std::to_string(i) + "]"; }
    static std::string unitOf(int i) { return "texture[" + std::to_string(i) + "]"; }
    // Every stage keeps its dot product in its own component of one shared register, stage 2 in
    // dot.z for example. Later stages can therefore still read the results of the two before them.
    static std::string dotOf(int i) { return std::string("dot.") + kComponent[i]; }
    static std::string local(int n) { return "L[" + std::to_string(n) + "]"; }

    // Used when texture shaders are off. TXP divides by q as conventional texturing does, while a
    // cube map is looked up by direction and takes plain TEX. A unit with no target gives zero,
    // and the fetch goes straight to the texture register without the format handling in fetch().
    void writeConventionalTexturing() {
        for (int i = 0; i < kTextureShaderUnits; ++i) {
            const char* target = nullptr;
            bool projective = true;
            switch (state_.textureShader.units[i].enabledTarget) {
                case GL_TEXTURE_1D:
                    target = "1D";
                    break;
                case GL_TEXTURE_2D:
                    target = "2D";
                    break;
                case GL_TEXTURE_3D:
                    target = "3D";
                    break;
                case GL_TEXTURE_RECTANGLE_NV:
                    target = "RECT";
                    break;
                case GL_TEXTURE_CUBE_MAP:
                    target = "CUBE";
                    projective = false;
                    break;
                default:
                    break;
            }
            if (target == nullptr) {
                line("MOV " + tex(i) + ", zero");
            } else {
                line(std::string(projective ? "TXP " : "TEX ") + tex(i) + ", " + coordOf(i) + ", " +
                     unitOf(i) + ", " + target);
            }
        }
    }

    void writeTextureShaders() {
        const Consistency consistency(state_.textureShader);
        std::array<GLenum, kTextureShaderUnits> ops{};
        // All operations are settled before any text is written. An inconsistent stage becomes
        // GL_NONE, so its texture register is zero, and writeStage can rely on the neighbours and
        // previous input it indexes.
        for (int i = 0; i < kTextureShaderUnits; ++i) {
            ops[i] = consistency.consistent(i) ? state_.textureShader.units[i].operation : GL_NONE;
        }
        for (int i = 0; i < kTextureShaderUnits; ++i) {
            writeStage(i, ops[i]);
            // A diffuse stage reads the dot product of the reflect stage after it.
            if (i > 0 && ops[i - 1] == GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV) {
                // Here i is the reflect stage and i - 1 the diffuse one, so the three dot products
                // form the unreflected normal. This runs after writeStage(i), which has computed
                // dot i and finished using coord for the reflected lookup.
                line("MOV coord.x, " + dotOf(i - 2));
                line("MOV coord.y, " + dotOf(i - 1));
                line("MOV coord.z, " + dotOf(i));
                fetch(i - 1, "coord", "CUBE", false);
            }
        }
    }

    // Samples unit i into its shader result and derives the TEXTUREi
    // register from it by the texture's type.
    void fetch(int i, const std::string& coords, const char* target, bool projective) {
        // The raw sample stays in the shd register for later stages, whatever the combiners are
        // given in tex. A stage that depends on this one therefore sees HILO or DSDT values even
        // though the texture register reads zero.
        line(std::string(projective ? "TXP " : "TEX ") + shd(i) + ", " + coords + ", " + unitOf(i) +
             ", " + target);
        const GLenum format = state_.textureShader.units[i].textureFormat;
        if (!isRgbaType(formatType(format))) {
            line("MOV " + tex(i) + ", zero");
            if (hasIntensity(format))
                line("MOV " + tex(i) + ".w, " + shd(i) + ".w");
        } else if (isAlphaFormat(format)) {
            line("MOV " + tex(i) + ".xyz, k.y");
            line("MOV " + tex(i) + ".w, " + shd(i) + ".w");
        } else {
            line("MOV " + tex(i) + ", " + shd(i));
        }
    }

    int previousOf(int i) const {
        return static_cast<int>(state_.textureShader.units[i].previousTextureInput) - GL_TEXTURE0;
    }

    // dotC of unit i: its (s, t, r) with the previous input remapped by
    // that input's type.
    void writeDotProduct(int i) {
        // The index is used unchecked, so this may be called only for a stage that passed
        // Consistency, which guarantees that p names an earlier stage.
        const int p = previousOf(i);
        const TextureShaderUnit& previous = state_.textureShader.units[p];
        const std::string prev = shd(p);
        switch (shaderResultType(previous)) {
            case ResultType::UnsignedHilo:
                // Unsigned HILO supplies two components and the third is fixed at one, giving (hi,
                // lo, 1).
                line("MOV t.xy, " + prev);
                line("MOV t.z, k.y");
                break;
            case ResultType::SignedHilo:
                // Signed HILO holds x and y of a unit vector, and z is rebuilt as sqrt(1 - x*x -
                // y*y). For (0.6, 0) that is sqrt(0.64) = 0.8. The MAX keeps filtered values with
                // x*x + y*y above one from handing POW a negative base.
                line("MUL aux.x, " + prev + ".x, " + prev + ".x");
                line("MAD aux.x, " + prev + ".y, " + prev + ".y, aux.x");
                line("SUB aux.x, k.y, aux.x");
                line("MAX aux.x, aux.x, k.x");
                line("POW t.z, aux.x, k.w");
                line("MOV t.xy, " + prev);
                break;
            case ResultType::SignedRgba:
                line("MOV t.xyz, " + prev);
                break;
            default:
                // Unsigned colours may store a vector packed into 0 to 1. Expansion gives 2x - 1,
                // so 0 becomes -1, 0.5 becomes 0 and 1 stays 1. Without that mapping the values
                // are used as they are.
                if (state_.textureShader.units[i].rgbaUnsignedDotProductMapping ==
                    GL_EXPAND_NORMAL_NV) {
                    line("MAD t.xyz, " + prev + ", k.z, -k.y");
                } else {
                    line("MOV t.xyz, " + prev);
                }
                break;
        }
        // DP3 uses only s, t and r, leaving q free to carry an eye vector component for the
        // reflect stages.
        line("DP3 " + dotOf(i) + ", " + coordOf(i) + ", t");
    }

    void writeStage(int i, GLenum op) {
        // Each stage owns three consecutive locals: the offset matrix, then scale and bias, then
        // the constant eye vector. fragmentProgramLocals fills them with the same 3 * i spacing.
        const std::string matrix = local(kLocalTextureShader + 3 * i);
        const std::string scaleBias = local(kLocalTextureShader + 3 * i + 1);
        const std::string eye = local(kLocalTextureShader + 3 * i + 2);
        // Comes before the switch because the cases below read this stage's own dot product, and a
        // diffuse stage needs it stored even though its case writes nothing.
        if (isDotProduct(op))
            writeDotProduct(i);
        switch (op) {
            case GL_TEXTURE_1D:
                fetch(i, coordOf(i), "1D", true);
                break;
            case GL_TEXTURE_2D:
                fetch(i, coordOf(i), "2D", true);
                break;
            case GL_TEXTURE_RECTANGLE_NV:
                fetch(i, coordOf(i), "RECT", true);
                break;
            case GL_TEXTURE_CUBE_MAP:
                fetch(i, coordOf(i), "CUBE", false);
                break;
            case GL_TEXTURE_3D:
                fetch(i, coordOf(i), "3D", true);
                break;
            case GL_PASS_THROUGH_NV:
                // Saturating the coordinates is what makes the result unsigned RGBA, the type
                // shaderResultType reports for this operation.
                line("MOV_SAT " + shd(i) + ", " + coordOf(i));
                line("MOV " + tex(i) + ", " + shd(i));
                break;
            case GL_CULL_FRAGMENT_NV:
                writeCull(i);
                break;
            case GL_OFFSET_TEXTURE_2D_NV:
            case GL_OFFSET_TEXTURE_2D_SCALE_NV:
            case GL_OFFSET_TEXTURE_RECTANGLE_NV:
            case GL_OFFSET_TEXTURE_RECTANGLE_SCALE_NV: {
                const std::string prev = shd(previousOf(i));
                // Computes s + m0*ds + m2*dt and t + m1*ds + m3*dt. With a matrix of (1, 0, 0.5,
                // 1), offsets (0.1, 0.2) and coordinates (0.5, 0.5), both come to 0.7. The fetch
                // is not projective, so q plays no part.
                line("MAD coord, " + matrix + ".xyxy, " + prev + ".x, " + coordOf(i));
                line("MAD coord, " + matrix + ".zwzw, " + prev + ".y, coord");
                const bool rect = op == GL_OFFSET_TEXTURE_RECTANGLE_NV ||
                                  op == GL_OFFSET_TEXTURE_RECTANGLE_SCALE_NV;
                fetch(i, "coord", rect ? "RECT" : "2D", false);
                if (isOffsetScale(op)) {
                    // The factor is scale * magnitude + bias, held to 0 to 1, and applies to RGB
                    // only. It changes the texture register but not shd, so a later stage reading
                    // this one sees the unscaled sample.
                    line("MAD_SAT aux.x, " + scaleBias + ".x, " + prev + ".z, " + scaleBias + ".y");
                    line("MUL_SAT " + tex(i) + ".xyz, " + shd(i) + ", aux.x");
                }
                break;
            }
            case GL_DEPENDENT_AR_TEXTURE_2D_NV:
                // Alpha of the previous result becomes the first coordinate and red the second.
                // The GB form below uses green and blue in the same way.
                fetch(i, shd(previousOf(i)) + ".wxxx", "2D", false);
                break;
            case GL_DEPENDENT_GB_TEXTURE_2D_NV:
                fetch(i, shd(previousOf(i)) + ".yzzz", "2D", false);
                break;
            case GL_DOT_PRODUCT_TEXTURE_2D_NV:
            case GL_DOT_PRODUCT_TEXTURE_RECTANGLE_NV:
                line("MOV coord.x, " + dotOf(i - 1));
                line("MOV coord.y, " + dotOf(i));
                fetch(i, "coord", op == GL_DOT_PRODUCT_TEXTURE_2D_NV ? "2D" : "RECT", false);
                break;
            case GL_DOT_PRODUCT_TEXTURE_CUBE_MAP_NV:
            case GL_DOT_PRODUCT_TEXTURE_3D_NV:
                line("MOV coord.x, " + dotOf(i - 2));
                line("MOV coord.y, " + dotOf(i - 1));
                line("MOV coord.z, " + dotOf(i));
                fetch(i, "coord", op == GL_DOT_PRODUCT_TEXTURE_3D_NV ? "3D" : "CUBE", false);
                break;
            case GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV:
            case GL_DOT_PRODUCT_CONST_EYE_REFLECT_CUBE_MAP_NV:
                // N = (dotPP, dotP, dotC); R = 2 (N.E) / (N.N) N - E.
                line("MOV coord.x, " + dotOf(i - 2));
                line("MOV coord.y, " + dotOf(i - 1));
                line("MOV coord.z, " + dotOf(i));
                // The eye vector is spread over the q coordinates of the three stages, with stage
                // i - 2 supplying x. The constant-eye form reads it from the locals instead.
                if (op == GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV) {
                    line("MOV t.x, " + coordOf(i - 2) + ".w");
                    line("MOV t.y, " + coordOf(i - 1) + ".w");
                    line("MOV t.z, " + coordOf(i) + ".w");
                } else {
                    line("MOV t.xyz, " + eye);
                }
                // Dividing by N.N means the normal need not have unit length. With N = (0, 0, 2)
                // and E = (1, 0, 1), N.E is 2 and N.N is 4, so the factor is 1 and R = (-1, 0, 1).
                line("DP3 aux.x, coord, t");
                line("DP3 aux.y, coord, coord");
                line("RCP aux.y, aux.y");
                line("MUL aux.x, aux.x, aux.y");
                line("MUL aux.x, aux.x, k.z");
                line("MAD coord.xyz, coord, aux.x, -t");
                fetch(i, "coord", "CUBE", false);
                break;
            case GL_DOT_PRODUCT_DIFFUSE_CUBE_MAP_NV:
                break;  // fetched once the next stage has its dot product
            case GL_DOT_PRODUCT_DEPTH_REPLACE_NV:
                // The new depth is the previous stage's dot product divided by this one's.
                line("RCP aux.x, " + dotOf(i));
                line("MUL aux.x, " + dotOf(i - 1) + ", aux.x");
                // The near value of the depth range may be larger than the far one, so the bounds
                // are sorted before use.
                line("MIN aux.z, state.depth.range.x, state.depth.range.y");
                line("MAX aux.w, state.depth.range.x, state.depth.range.y");
                // KIL discards when a component is negative, so the two differences reject depths
                // above and below the range. With a range of 0 to 1, a depth of 1.2 gives aux.y =
                // -0.2 and the fragment goes. aux.x is left untouched for the depth write.
                line("SUB aux.y, aux.w, aux.x");
                line("SUB aux.z, aux.x, aux.z");
                line("KIL aux.yyzz");
                line("MOV result.depth.z, aux.x");
                line("MOV " + tex(i) + ", zero");
                break;
            default:  // GL_NONE, GL_DOT_PRODUCT_NV
                line("MOV " + tex(i) + ", zero");
                break;
        }
    }

    // KIL discards on a negative component: a GEQUAL component passes its
    // coordinate, a LESS component passes -1 where the coordinate is >= 0.
    void writeCull(int i) {
        const auto& modes = state_.textureShader.units[i].cullModes;
        line("MOV aux, " + coordOf(i));
        std::string lessMask;
        // Walking the coordinates in order yields a mask in xyzw order, which ARB syntax requires.
        for (int c = 0; c < 4; ++c) {
            if (modes[c] == GL_LESS)
                lessMask += kComponent[c];
        }
        // With no LESS mode the mask would be empty and "aux." is not a valid operand. Otherwise
        // SLT gives 1 for a negative coordinate and 0 if not, and subtracting 1 leaves 0 to pass
        // or -1 to discard: -0.3 passes, 0.3 does not.
        if (!lessMask.empty()) {
            line("SLT t, " + coordOf(i) + ", zero");
            line("SUB aux." + lessMask + ", t, k.y");
        }
        line("KIL aux");
        line("MOV " + tex(i) + ", zero");
    }

    // Sets the registers the first general combiner can read. It must run after texturing and
    // before any combiner, since later combiners see what earlier ones leave in these temporaries.
    void writeRegisterFile() {
        line("MOV pri, fragment.color.primary");
        line("MOV sec, fragment.color.secondary");
        line("MOV fog.xyz, state.fog.color");
        writeFogFactor();
        line("MOV spare0, zero");
        line("MOV spare1, zero");
        // SPARE0 alpha starts as texture 0's alpha when unit 0 textures.
        if (state_.textureShader.enabled || state_.textureShader.units[0].enabledTarget != GL_NONE)
            line("MOV spare0.w, tex0.w");
    }

    // Puts the fog factor in the alpha of the fog register, where 1 means no fog, which is also
    // the value when fog is off.
    void writeFogFactor() {
        if (!state_.fog.enabled) {
            line("MOV fog.w, k.y");
            return;
        }
        switch (state_.fog.mode) {
            case GL_LINEAR:
                // state.fog.params holds density, start, end and 1 / (end - start). With start 10,
                // end 50 and a fog coordinate of 20, the factor is (50 - 20) * 0.025 = 0.75.
                line("SUB t.x, state.fog.params.z, fragment.fogcoord.x");
                line("MUL_SAT fog.w, t.x, state.fog.params.w");
                break;
            case GL_EXP2:
                // Squares density times distance, then computes e to the minus that as 2 to the
                // power -x / ln 2, because EX2 works in base two.
                line("MUL t.x, state.fog.params.x, fragment.fogcoord.x");
                line("MUL t.x, t.x, t.x");
                line("MUL t.x, t.x, -k2.y");
                line("EX2_SAT fog.w, t.x");
                break;
            default:  // GL_EXP
                line("MUL t.x, state.fog.params.x, fragment.fogcoord.x");
                line("MUL t.x, t.x, -k2.y");
                line("EX2_SAT fog.w, t.x");
                break;
        }
    }

    // The register a combiner input names; stage -1 is the final combiner.
    std::string registerName(GLenum input, int stage) const {
        switch (input) {
            case GL_CONSTANT_COLOR0_NV:
                return local(stage < 0 ? kLocalGlobalConstants : kLocalStageConstants + 2 * stage);
            case GL_CONSTANT_COLOR1_NV:
                return local(stage < 0 ? kLocalGlobalConstants + 1
                                       : kLocalStageConstants + 2 * stage + 1);
            case GL_FOG:
                return "fog";
            case GL_PRIMARY_COLOR_NV:
                return "pri";
            case GL_SECONDARY_COLOR_NV:
                return "sec";
            case GL_SPARE0_NV:
                return "spare0";
            case GL_SPARE1_NV:
                return "spare1";
            case GL_TEXTURE0:
                return "tex0";
            case GL_TEXTURE1:
                return "tex1";
            case GL_TEXTURE2:
                return "tex2";
            case GL_TEXTURE3:
                return "tex3";
            case GL_E_TIMES_F_NV:
                return "ef";
            case GL_SPARE0_PLUS_SECONDARY_COLOR_NV:
                return "sps";
            default:
                return "zero";  // GL_ZERO and registers this layer does not have
        }
    }

    // Assigns one variable: `mask` is ".xyz" (RGB portion, final A-F) or
    // ".w" (alpha portion, final G).
    void writeInput(const std::string& dst, const std::string& mask, const CombinerInput& in,
                    int stage) {
        // With neither alpha nor blue usage the register is left unswizzled, so each component in
        // the mask reads its own counterpart.
        std::string src = registerName(in.input, stage);
        if (in.componentUsage == GL_ALPHA)
            src += ".w";
        if (in.componentUsage == GL_BLUE)
            src += ".z";
        const std::string d = dst + mask;
        // Mappings with two instructions store the clamped input first and then read it back from
        // dst, so the second line works on the clamped value. Except for the signed mappings,
        // negative inputs count as 0: expand normal turns 0.25 into -0.5 and -0.4 into -1.
        switch (in.mapping) {
            case GL_UNSIGNED_INVERT_NV:
                line("MOV_SAT " + d + ", " + src);
                line("SUB " + d + ", k.y, " + dst);
                break;
            case GL_EXPAND_NORMAL_NV:
                line("MAX " + d + ", " + src + ", zero");
                line("MAD " + d + ", " + dst + ", k.z, -k.y");
                break;
            case GL_EXPAND_NEGATE_NV:
                line("MAX " + d + ", " + src + ", zero");
                line("MAD " + d + ", " + dst + ", -k.z, k.y");
                break;
            case GL_HALF_BIAS_NORMAL_NV:
                line("MAX " + d + ", " + src + ", zero");
                line("SUB " + d + ", " + dst + ", k.w");
                break;
            case GL_HALF_BIAS_NEGATE_NV:
                line("MAX " + d + ", " + src + ", zero");
                line("SUB " + d + ", k.w, " + dst);
                break;
            case GL_SIGNED_IDENTITY_NV:
                line("MOV " + d + ", " + src);
                break;
            case GL_SIGNED_NEGATE_NV:
                line("MOV " + d + ", -" + src);
                break;
            default:  // GL_UNSIGNED_IDENTITY_NV
                line("MAX " + d + ", " + src + ", zero");
                break;
        }
    }

    // Bias, scale and the clamp to [-1, 1] of one portion's three outputs.
    void writeOutputRange(const CombinerPortion& portion, const char* mask) {
        // The order is bias, scale, clamp, and all three outputs of a portion share the settings.
        // With the bias and a scale of two, 0.75 becomes (0.75 - 0.5) * 2 = 0.5. The clamp is
        // written even without bias or scale, since the sum of two products can leave the range.
        for (const char* o : {"ab", "cd", "sum"}) {
            if (portion.bias == GL_BIAS_BY_NEGATIVE_ONE_HALF_NV)
                out_ << "SUB " << o << mask << ", " << o << ", k.w;\n";
            const char* factor = nullptr;
            switch (portion.scale) {
                case GL_SCALE_BY_TWO_NV:
                    factor = "k.z";
                    break;
                case GL_SCALE_BY_FOUR_NV:
                    factor = "k2.x";
                    break;
                case GL_SCALE_BY_ONE_HALF_NV:
                    factor = "k.w";
                    break;
                default:
                    break;
            }
            if (factor != nullptr)
                out_ << "MUL " << o << mask << ", " << o << ", " << factor << ";\n";
            out_ << "MIN " << o << mask << ", " << o << ", k.y;\n";
            out_ << "MAX " << o << mask << ", " << o << ", -k.y;\n";
        }
    }

    void writeOutputs(const CombinerPortion& portion, const char* mask) {
        const std::pair<GLenum, const char*> outputs[] = {
            {portion.abOutput, "ab"}, {portion.cdOutput, "cd"}, {portion.sumOutput, "sum"}};
        // If two outputs name the same register the later one stands, in the order AB, CD, sum.
        for (const auto& [reg, value] : outputs) {
            if (reg == GL_DISCARD_NV)
                continue;
            // Stage 0 is passed only to obtain a name. A constant colour comes back as an L[]
            // entry whatever the stage, and the test below skips it because parameters cannot be
            // written.
            const std::string name = registerName(reg, 0);
            // Only read/write registers take outputs.
            if (name == "zero" || name == "fog" || name.rfind("L[", 0) == 0)
                continue;
            out_ << "MOV " << name << mask << ", " << value << ";\n";
        }
    }

    void writeGeneralCombiner(int s) {
        const GeneralCombiner& stage = state_.combiners.stages[s];
        const char* vars[] = {"va", "vb", "vc", "vd"};
        // All eight inputs are read before any output is written, so both portions work on the
        // registers as the previous stage left them.
        for (int v = 0; v < 4; ++v) {
            writeInput(vars[v], ".xyz", stage.rgb.variables[v], s);
            writeInput(vars[v], ".w", stage.alpha.variables[v], s);
        }
        // DP3 writes the same scalar to all three components. The alpha products below are plain
        // multiplications, as the alpha portion has no dot product.
        line(std::string(stage.rgb.abDotProduct ? "DP3" : "MUL") + " ab.xyz, va, vb");
        line(std::string(stage.rgb.cdDotProduct ? "DP3" : "MUL") + " cd.xyz, vc, vd");
        line("MUL ab.w, va, vb");
        line("MUL cd.w, vc, vd");
        // Either portion's mux tests SPARE0 alpha as it entered the stage, because outputs are
        // written later. CMP picks its first value when t.x is negative: alpha 0.3 gives -0.2 and
        // selects AB, while 0.5 gives 0 and selects CD.
        if (stage.rgb.muxSum || stage.alpha.muxSum)
            line("SUB t.x, spare0.w, k.w");
        // The mux takes AB while SPARE0 alpha is below one half.
        line(stage.rgb.muxSum ? "CMP sum.xyz, t.x, ab, cd" : "ADD sum.xyz, ab, cd");
        line(stage.alpha.muxSum ? "CMP sum.w, t.x, ab, cd" : "ADD sum.w, ab, cd");
        writeOutputRange(stage.rgb, ".xyz");
        writeOutputRange(stage.alpha, ".w");
        writeOutputs(stage.rgb, ".xyz");
        writeOutputs(stage.alpha, ".w");
    }

    void writeFinalCombiner() {
        const auto& v = state_.combiners.finalCombiner.variables;
        // E and F are taken first because A to D may name their product. The general combiners are
        // finished by now, so ab and cd serve as scratch registers.
        writeInput("ab", ".xyz", v[4], -1);  // E
        writeInput("cd", ".xyz", v[5], -1);  // F
        line("MUL ef.xyz, ab, cd");
        line("MOV ef.w, k.x");
        // Negative parts of SPARE0 and the secondary colour are dropped before adding. The sum can
        // then reach 2, unless colorSumClamp holds it to 1.
        line("MAX t, spare0, zero");
        line("MAX aux, sec, zero");
        line(std::string(state_.combiners.colorSumClamp ? "ADD_SAT" : "ADD") + " sps.xyz, t, aux");
        line("MOV sps.w, k.x");
        const char* vars[] = {"va", "vb", "vc", "vd"};
        for (int i = 0; i < 4; ++i)
            writeInput(vars[i], ".xyz", v[i], -1);
        writeInput("sum", ".w", v[6], -1);  // G
        // LRP gives A*B + (1 - A)*C, and D is added after. With A = 0.25, B = 1, C = 0.2 and D =
        // 0.1 the result is 0.25 + 0.15 + 0.1 = 0.5.
        line("LRP t.xyz, va, vb, vc");
        line("ADD t.xyz, t, vd");
        // Writes xyz only, because sum.w already holds G. The final MOV then takes colour and
        // alpha from one register.
        line("MIN sum.xyz, t, k.y");
        line("MOV result.color, sum");
    }

    const FragmentState& state_;
    std::ostringstream out_;
};

// Applied to combiner constants, so the locals hold components between 0 and 1 whatever the state
// contains.
Color clamped(const Color& c) {
    Color out{};
    for (int i = 0; i < 4; ++i)
        out[i] = std::clamp(c[i], 0.0f, 1.0f);
    return out;
}

}  // namespace

// Returns an empty string when the combiners are disabled, so callers must test for it before
// loading the text. Constant colours, matrices and eye vectors are not baked in and come from
// fragmentProgramLocals.
std::string translateFragmentProgram(const FragmentState& state) {
    if (!state.combiners.enabled)
        return std::string();
    return Writer(state).program();
}

// Two states with equal keys get the same program text. Any field that Writer starts to branch on
// must be added here, or states needing different text would share a key. The key is raw bytes and
// may contain zeros, so it has to be compared by its full length.
std::string fragmentShapeKey(const FragmentState& state) {
    std::string key;
    const auto put = [&key](auto value) {
        key.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    const RegisterCombinerState& rc = state.combiners;
    put(rc.enabled);
    // With the combiners off the text is empty whatever the rest of the state holds, so all such
    // states share one key.
    if (!rc.enabled)
        return key;
    // The clamped count is stored, so 0 and 1 combiners, which yield the same text, also yield the
    // same key. Storing it ahead of the stages marks how many follow.
    const int stages = std::clamp(rc.numGeneralCombiners, 1, kMaxGeneralCombiners);
    put(stages);
    // perStageConstants is absent because it only changes which colours go into the locals, not
    // the instructions.
    put(rc.colorSumClamp);
    for (int s = 0; s < stages; ++s) {
        for (const CombinerPortion* p : {&rc.stages[s].rgb, &rc.stages[s].alpha}) {
            for (const CombinerInput& in : p->variables) {
                put(in.input);
                put(in.mapping);
                put(in.componentUsage);
            }
            put(p->abOutput);
            put(p->cdOutput);
            put(p->sumOutput);
            put(p->scale);
            put(p->bias);
            put(p->abDotProduct);
            put(p->cdDotProduct);
            put(p->muxSum);
        }
    }
    for (const CombinerInput& in : rc.finalCombiner.variables) {
        put(in.input);
        put(in.mapping);
        put(in.componentUsage);
    }
    put(state.textureShader.enabled);
    for (const TextureShaderUnit& unit : state.textureShader.units) {
        put(unit.operation);
        put(unit.previousTextureInput);
        put(unit.rgbaUnsignedDotProductMapping);
        for (GLenum mode : unit.cullModes)
            put(mode);
        put(unit.enabledTarget);
        put(unit.textureFormat);
        put(unit.textureConsistent);
    }
    put(state.fog.enabled);
    put(state.fog.mode);
    return key;
}

// Fills the values behind L[] in the layout Writer indexes. Every combiner and texture unit is
// filled whether or not it is in use, so the result does not depend on the program's shape.
FragmentLocals fragmentProgramLocals(const FragmentState& state) {
    FragmentLocals locals{};
    const RegisterCombinerState& rc = state.combiners;
    for (int s = 0; s < kMaxGeneralCombiners; ++s) {
        const GeneralCombiner& stage = rc.stages[s];
        // Without per-stage constants every stage receives the global colours, which lets the text
        // read its own stage's entry in both cases.
        locals[kLocalStageConstants + 2 * s] =
            clamped(rc.perStageConstants ? stage.constant0 : rc.constantColor0);
        locals[kLocalStageConstants + 2 * s + 1] =
            clamped(rc.perStageConstants ? stage.constant1 : rc.constantColor1);
    }
    locals[kLocalGlobalConstants] = clamped(rc.constantColor0);
    locals[kLocalGlobalConstants + 1] = clamped(rc.constantColor1);
    for (int u = 0; u < kTextureShaderUnits; ++u) {
        const TextureShaderUnit& unit = state.textureShader.units[u];
        const auto& m = unit.offsetTextureMatrix;
        // Matrix, scale, bias and eye values are not clamped, since they may well be negative or
        // above one. The matrix order must match the .xyxy and .zwzw reads in writeStage.
        locals[kLocalTextureShader + 3 * u] = {m[0], m[1], m[2], m[3]};
        locals[kLocalTextureShader + 3 * u + 1] = {unit.offsetTextureScale, unit.offsetTextureBias,
                                                   0.0f, 0.0f};
        locals[kLocalTextureShader + 3 * u + 2] = {unit.constEye[0], unit.constEye[1],
                                                   unit.constEye[2], 0.0f};
    }
    return locals;
}

// A unit number out of range is answered with false instead of reaching the array. The answer
// comes from the same check that decides which stages are written, though it does not look at
// whether texture shaders are enabled.
bool shaderStageConsistent(const FragmentState& state, int unit) {
    if (unit < 0 || unit >= kTextureShaderUnits)
        return false;
    return Consistency(state.textureShader).consistent(unit);
}

}  // namespace legacygl
