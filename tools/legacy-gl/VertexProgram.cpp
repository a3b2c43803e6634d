// The NV vertex program grammar, checked statement by statement, and each
// statement rewritten with ARB register names; where ARB's instruction of the
// same name may give another result than NV's, a short sequence that gives
// NV's always (README.md lists them with their cost).
#include "tools/legacy-gl/VertexProgram.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string_view>

namespace legacygl {
namespace {

constexpr int kParameterCount = 96;
constexpr int kTemporaryCount = 12;
constexpr int kMaxInstructions = 128;
// Position-invariant programs leave room for the fixed transform.
constexpr int kMaxInvariantInstructions = 124;

// Fixes the number of sources and whether each must name a single component: MAD takes three full
// vectors, RCP one component. Address is like Scalar, but its destination has to be A0.x.
enum class Form { Vector, Scalar, Binary, Ternary, Address };

struct Opcode {
    const char* name;
    Form form;
    bool since11;  // VP1.1 only
};

// Apart from RCC, these names mean the same instruction in ARB, so translateStatement copies them
// into its output. An entry that ARB lacks needs an expansion there.
constexpr Opcode kOpcodes[] = {
    {"MOV", Form::Vector, false},  {"LIT", Form::Vector, false},  {"RCP", Form::Scalar, false},
    {"RSQ", Form::Scalar, false},  {"EXP", Form::Scalar, false},  {"LOG", Form::Scalar, false},
    {"MUL", Form::Binary, false},  {"ADD", Form::Binary, false},  {"DP3", Form::Binary, false},
    {"DP4", Form::Binary, false},  {"DST", Form::Binary, false},  {"MIN", Form::Binary, false},
    {"MAX", Form::Binary, false},  {"SLT", Form::Binary, false},  {"SGE", Form::Binary, false},
    {"MAD", Form::Ternary, false}, {"ARL", Form::Address, false}, {"RCC", Form::Scalar, true},
    {"ABS", Form::Vector, true},   {"DPH", Form::Binary, true},   {"SUB", Form::Binary, true},
};

// Matches the whole name with its case, so both mov and a name with a suffix added are unknown and
// give null.
const Opcode* findOpcode(std::string_view name) {
    for (const Opcode& op : kOpcodes) {
        if (name == op.name) {
            return &op;
        }
    }
    return nullptr;
}

struct AttributeName {
    const char* mnemonic;
    int index;
};

// Registers 6 and 7 have no mnemonic and can be reached only by number, as v[6] and v[7].
constexpr AttributeName kAttributeNames[] = {
    {"OPOS", 0}, {"WGHT", 1},  {"NRML", 2},  {"COL0", 3},  {"COL1", 4},  {"FOGC", 5},  {"TEX0", 8},
    {"TEX1", 9}, {"TEX2", 10}, {"TEX3", 11}, {"TEX4", 12}, {"TEX5", 13}, {"TEX6", 14}, {"TEX7", 15},
};

// The ARB binding of the conventional attribute an NV register aliases.
std::string arbAttribute(int index) {
    switch (index) {
        case 0:
            return "vertex.position";
        case 2:
            return "vertex.normal";
        case 3:
            return "vertex.color.primary";
        case 4:
            return "vertex.color.secondary";
        case 5:
            return "vertex.fogcoord";
        default:
            break;
    }
    // Registers 8 to 15 are texture coordinates 0 to 7, so v[9] becomes vertex.texcoord[1]. What
    // is left, 1, 6 and 7, uses the generic attribute of the same number.
    if (index >= 8) {
        return "vertex.texcoord[" + std::to_string(index - 8) + "]";
    }
    return "vertex.attrib[" + std::to_string(index) + "]";
}

struct ResultName {
    const char* nv;
    const char* arb;
};

constexpr ResultName kResultNames[] = {
    {"HPOS", "result.position"},
    {"COL0", "result.color.front.primary"},
    {"COL1", "result.color.front.secondary"},
    {"BFC0", "result.color.back.primary"},
    {"BFC1", "result.color.back.secondary"},
    {"FOGC", "result.fogcoord"},
    {"PSIZ", "result.pointsize"},
    {"TEX0", "result.texcoord[0]"},
    {"TEX1", "result.texcoord[1]"},
    {"TEX2", "result.texcoord[2]"},
    {"TEX3", "result.texcoord[3]"},
    {"TEX4", "result.texcoord[4]"},
    {"TEX5", "result.texcoord[5]"},
    {"TEX6", "result.texcoord[6]"},
    {"TEX7", "result.texcoord[7]"},
};

// Accepts one to three decimal digits with no sign. The length limit keeps the value below 1000,
// so it cannot overflow, and out is written only on success.
bool parseNumber(std::string_view s, int low, int high, int& out) {
    if (s.empty() || s.size() > 3) {
        return false;
    }
    int value = 0;
    for (char ch : s) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) {
            return false;
        }
        value = value * 10 + (ch - '0');
    }
    if (value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

// A scalar source needs exactly one component. A vector source may have none, one or four, and the
// letters may repeat and come in any order.
bool validSwizzle(std::string_view s, bool scalar) {
    if (s.empty()) {
        return !scalar;
    }
    if (s.size() != 1 && (scalar || s.size() != 4)) {
        return false;
    }
    for (char ch : s) {
        if (ch != 'x' && ch != 'y' && ch != 'z' && ch != 'w') {
            return false;
        }
    }
    return true;
}

// Each search starts after the letter found last, so the letters must be in xyzw order without
// repeats: xz passes, while zx fails because no x follows the z. An empty mask fails; a
// destination without a dot does not come here.
bool validMask(std::string_view s) {
    static constexpr std::string_view kOrder = "xyzw";
    size_t next = 0;
    for (char ch : s) {
        size_t at = kOrder.find(ch, next);
        if (at == std::string_view::npos) {
            return false;
        }
        next = at + 1;
    }
    return !s.empty();
}

// Constants of the expansions, as ARB text: the largest finite float, the
// smallest normal one, RCC's limits 2^64 (0x5F800000) and 2^-64
// (0x1F800000), LIT's power limit 128 - 1/256.
constexpr const char* kFloatMax = "3.40282347e+38";
constexpr const char* kFloatMinNormal = "1.17549435e-38";
constexpr const char* kTwo64 = "18446744073709551616.0";
constexpr const char* kTwoMinus64 = "5.42101086242752217e-20";
constexpr const char* kLitPower = "127.99609375";

// Everything one statement's operands are checked against, across the
// statements of one program, and what the declarations need.
struct Program {
    bool version11 = false;
    bool positionInvariant = false;
    bool writesPosition = false;
    bool writesFog = false;
    bool writesPointSize = false;
    bool loadsAddress = false;   // ARL seen: the float copy _a0 is kept
    bool readsRelative = false;  // c[A0.x ...] read: A0 and the fetch temporaries
    bool usesPlusZero = false;   // _plusZero, program.local[0]
    int scratch = 0;             // _s0 .. _s<n-1>
    // Every temporary read or written, once each and in rising order; the TEMP declarations and
    // the clearing are made from it.
    std::set<int> temporaries;
    int instructions = 0;
};

struct Operand {
    std::string reg;  // ARB register, no sign, no swizzle
    bool negate = false;
    std::string swizzle;    // as written: "", one or four components
    std::string parameter;  // the c[...] text, for the one-parameter rule
    int attribute = -1;
    int relativeOffset = 0;
    bool relative = false;

    std::string text() const {
        return (negate ? "-" : "") + reg + (swizzle.empty() ? "" : "." + swizzle);
    }
};

// A piece of a statement without its spaces, with the NV offset of its first
// byte.
struct Piece {
    std::string text;
    int offset = 0;
};

struct Failure {
    std::string error;
    int position = 0;
};

// A source register: [-|+] register [.swizzle]; '+' in VP1.1 only.
bool translateSource(const Piece& piece, bool scalar, Program& program, Operand& out,
                     Failure& failure) {
    std::string_view text = piece.text;
    auto fail = [&](const char* why) {
        failure = Failure{why, piece.offset};
        return false;
    };
    if (!text.empty() && text.front() == '-') {
        out.negate = true;
        text.remove_prefix(1);
    } else if (!text.empty() && text.front() == '+') {
        if (!program.version11) {
            return fail("a '+' sign needs !!VP1.1");
        }
        text.remove_prefix(1);
    }
    std::string_view reg = text;
    std::string_view swizzle;
    size_t close = text.rfind(']');
    size_t dot = text.find('.', close == std::string_view::npos ? 0 : close);
    if (dot != std::string_view::npos) {
        reg = text.substr(0, dot);
        swizzle = text.substr(dot + 1);
    }
    if (!validSwizzle(swizzle, scalar)) {
        return fail(scalar ? "a scalar source needs one component" : "bad swizzle");
    }
    out.swizzle = std::string(swizzle);
    int n = 0;
    if (reg.size() >= 2 && reg[0] == 'R' && parseNumber(reg.substr(1), 0, kTemporaryCount - 1, n)) {
        program.temporaries.insert(n);
        out.reg = "R" + std::to_string(n);
    } else if (reg.size() > 3 && reg.substr(0, 2) == "v[" && reg.back() == ']') {
        std::string_view name = reg.substr(2, reg.size() - 3);
        int index = -1;
        for (const AttributeName& a : kAttributeNames) {
            if (name == a.mnemonic) {
                index = a.index;
            }
        }
        if (index < 0 && !parseNumber(name, 0, 15, index)) {
            return fail("unknown vertex attribute register");
        }
        out.attribute = index;
        out.reg = arbAttribute(index);
    } else if (reg.size() > 3 && reg.substr(0, 2) == "c[" && reg.back() == ']') {
        std::string_view inside = reg.substr(2, reg.size() - 3);
        if (inside.substr(0, 4) == "A0.x") {
            std::string_view rest = inside.substr(4);
            int offset = 0;
            if (!rest.empty() && program.positionInvariant) {
                return fail("a position-invariant program reads c[A0.x] without an offset");
            }
            if (!rest.empty() &&
                !((rest[0] == '+' && parseNumber(rest.substr(1), 0, 63, offset)) ||
                  (rest[0] == '-' && parseNumber(rest.substr(1), 0, 64, offset)))) {
                return fail("bad relative parameter offset");
            }
            out.relative = true;
            out.relativeOffset = !rest.empty() && rest[0] == '-' ? -offset : offset;
            program.readsRelative = true;
            // The fetch leaves the parameter in _rel.
            out.reg = "_rel";
        } else if (!parseNumber(inside, 0, kParameterCount - 1, n)) {
            return fail("program parameter out of range");
        } else {
            out.reg = "c[" + std::string(inside) + "]";
        }
        out.parameter = std::string(inside);
    } else {
        return fail("unknown source register");
    }
    return true;
}

bool translateDestination(const Piece& piece, Program& program, std::string& arb, std::string& mask,
                          Failure& failure) {
    std::string_view text = piece.text;
    auto fail = [&](const char* why) {
        failure = Failure{why, piece.offset};
        return false;
    };
    std::string_view reg = text;
    size_t close = text.rfind(']');
    size_t dot = text.find('.', close == std::string_view::npos ? 0 : close);
    mask.clear();
    if (dot != std::string_view::npos) {
        reg = text.substr(0, dot);
        mask = std::string(text.substr(dot + 1));
        if (!validMask(mask)) {
            return fail("bad write mask");
        }
    }
    int n = 0;
    if (reg.size() >= 2 && reg[0] == 'R' && parseNumber(reg.substr(1), 0, kTemporaryCount - 1, n)) {
        program.temporaries.insert(n);
        arb = "R" + std::to_string(n);
    } else if (reg.size() > 3 && reg.substr(0, 2) == "o[" && reg.back() == ']') {
        std::string_view name = reg.substr(2, reg.size() - 3);
        const ResultName* found = nullptr;
        for (const ResultName& r : kResultNames) {
            if (name == r.nv) {
                found = &r;
            }
        }
        if (found == nullptr) {
            return fail("unknown vertex result register");
        }
        if (name == "HPOS") {
            if (program.positionInvariant) {
                return fail("a position-invariant program writes o[HPOS]");
            }
            program.writesPosition = true;
        }
        program.writesFog = program.writesFog || name == "FOGC";
        program.writesPointSize = program.writesPointSize || name == "PSIZ";
        arb = found->arb;
    } else {
        return fail("unknown destination register");
    }
    return true;
}

// The statement's operands, split at commas, spaces dropped.
std::vector<Piece> splitOperands(const std::string& s, const std::vector<int>& at, size_t from) {
    std::vector<Piece> parts;
    Piece piece;
    piece.offset = -1;
    for (size_t i = from; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == ',') {
            if (piece.offset < 0) {
                piece.offset = i < at.size() ? at[i] : (at.empty() ? 0 : at.back() + 1);
            }
            parts.push_back(piece);
            piece = Piece{};
            piece.offset = -1;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(s[i]))) {
            continue;
        }
        if (piece.offset < 0) {
            piece.offset = at[i];
        }
        piece.text += s[i];
    }
    return parts;
}

// One NV instruction written as ARB lines.
class Emitter {
  public:
    Emitter(Program& program, std::string& out) : program_(program), out_(out) {}

    // _s<i>, counted for the declarations.
    std::string scratch(int i) {
        program_.scratch = std::max(program_.scratch, i + 1);
        return "_s" + std::to_string(i);
    }
    std::string plusZero() {
        program_.usesPlusZero = true;
        return "_plusZero";
    }
    void line(const std::string& text) { out_ += text + ";\n"; }

  private:
    Program& program_;
    std::string& out_;
};

std::string masked(const std::string& reg, const std::string& mask) {
    return mask.empty() ? reg : reg + "." + mask;
}

// c[A0.x + offset] into _rel: the effective address is tested on the float
// copy of the ARL value, so that no integer wraps, and an address outside
// 0..95 reads (0, 0, 0, 0). A0 itself is loaded with the address clamped into
// the array; the value read there is then limited to [-hi, hi], where hi is
// +Inf inside the range and 0 outside.
void fetchRelative(Emitter& e, int offset) {
    e.line("ADD _adr.x, _a0.x, " + std::to_string(offset) + ".0");
    e.line("SGE _adr.y, _adr.x, 0.0");
    e.line("SLT _adr.z, _adr.x, 96.0");
    e.line("MUL _adr.y, _adr.y, _adr.z");
    e.line("MAX _adr.x, _adr.x, 0.0");
    e.line("MIN _adr.x, _adr.x, 95.0");
    e.line("ARL A0.x, _adr.x");
    // hi = y / (1 - y): +Inf inside, 0 outside (a product of two constants
    // would be folded into 0 * Inf). w = (y - 1) * -0.0: +0 outside, -0
    // inside, which added leaves every value read inside as it is (a -0.0
    // too) and makes a zero outside +0.
    e.line("SUB _adr.z, 1.0, _adr.y");
    e.line("RCP _adr.z, _adr.z");
    e.line("MUL _adr.z, _adr.z, _adr.y");
    e.line("ADD _adr.w, _adr.y, -1.0");
    e.line("MUL _adr.w, _adr.w, -" + e.plusZero() + ".x");
    e.line("MIN _rel, c[A0.x], _adr.z");
    e.line("MAX _rel, _rel, -_adr.z");
    e.line("ADD _rel, _rel, _adr.w");
}

// The component letters a mask names ("" is all four).
std::string components(const std::string& mask) {
    return mask.empty() ? "xyzw" : mask;
}

void emitInstruction(Emitter& e, const Opcode& op, const std::string& dst, const std::string& mask,
                     const std::vector<Operand>& src) {
    const std::string d = masked(dst, mask);
    const std::string name = op.name;
    auto s = [&](size_t i) { return src[i].text(); };
    if (name == "ARL") {
        // The float copy decides every relative read; A0 is loaded there.
        e.line("FLR _a0.x, " + s(0));
        return;
    }
    if (name == "MUL" || name == "MAD" || name == "DP3" || name == "DP4" || name == "DPH") {
        // (+/-)0.0 times anything is +0.0, and none of these can give -0.0
        // by the text; IEEE's -0.0 products (0 * -1) are made +0.0 by
        // adding a +0.0 the compiler cannot fold away.
        const std::string t = e.scratch(0);
        std::string args = s(0) + ", " + s(1);
        if (name == "MAD") {
            args += ", " + s(2);
        }
        e.line(name + " " + t + ", " + args);
        e.line("ADD " + d + ", " + t + ", " + e.plusZero());
        return;
    }
    if (name == "DST") {
        // Only y is a product; z and w are copies and keep a -0.0.
        const std::string t = e.scratch(0);
        e.line("DST " + t + ", " + s(0) + ", " + s(1));
        e.line("ADD " + t + ".y, " + t + ", " + e.plusZero());
        e.line("MOV " + d + ", " + t);
        return;
    }
    if (name == "SLT" || name == "SGE") {
        // IEEE's comparison, corrected where both values are zeros: there
        // -0.0 is less than +0.0. The sign of a zero shows only in its
        // reciprocal (-Inf or +Inf), taken component by component.
        const std::string t = e.scratch(0);
        const std::string u = e.scratch(1);
        const std::string f = e.scratch(2);
        const std::string r = e.scratch(3);
        e.line("MOV " + t + ", " + s(0));
        e.line("MOV " + u + ", " + s(1));
        // f = both zero
        e.line("ABS " + f + ", " + t);
        e.line("ABS " + r + ", " + u);
        e.line("ADD " + f + ", " + f + ", " + r);
        e.line("SGE " + f + ", -" + f + ", 0.0");
        const std::string cs = components(mask);
        // RCP r.c, v.c for each written component c.
        auto reciprocals = [&](const std::string& v) {
            for (char c : cs) {
                std::string text = "RCP ";
                text.append(r).append(1, '.').append(1, c).append(", ");
                text.append(v).append(1, '.').append(1, c);
                e.line(text);
            }
        };
        reciprocals(t);
        e.line("SLT " + r + ", " + r + ", 0.0");  // t is negative
        e.line("MUL " + f + ", " + f + ", " + r);
        reciprocals(u);
        e.line("SLT " + r + ", 0.0, " + r);  // u is positive
        e.line("MUL " + f + ", " + f + ", " + r);
        e.line(name + " " + r + ", " + t + ", " + u);
        e.line((name == "SLT" ? "ADD " : "SUB ") + d + ", " + r + ", " + f);
        return;
    }
    if (name == "EXP") {
        // The source limited to [-1000, 1000] (the same results, and a
        // fraction that is never NaN), then x, y, z of the text, and
        // [0, 0, 0, 1] where 2^floor underflows (below 2^-126, denormals
        // being 0), y = 0 where it overflows.
        const std::string v = e.scratch(0);
        const std::string k = e.scratch(1);
        e.line("MAX " + v + ".x, " + s(0) + ", -1000.0");
        e.line("MIN " + v + ".x, " + v + ".x, 1000.0");
        e.line("FLR " + v + ".y, " + v + ".x");
        e.line("SGE " + k + ".x, " + v + ".y, -126.0");
        e.line("SLT " + k + ".y, " + v + ".y, 128.0");
        e.line("MUL " + k + ".y, " + k + ".x, " + k + ".y");
        e.line("EX2 " + v + ".z, " + v + ".y");
        e.line("MUL " + v + ".z, " + v + ".z, " + k + ".x");
        e.line("SUB " + v + ".w, " + v + ".x, " + v + ".y");
        e.line("MUL " + v + ".w, " + v + ".w, " + k + ".y");
        e.line("EX2 " + v + ".x, " + v + ".x");
        e.line("MUL " + v + ".x, " + v + ".x, " + k + ".x");
        e.line("MOV " + v + ".y, 1.0");
        e.line("MOV " + d + ", " + v + ".zwxy");
        return;
    }
    if (name == "LOG") {
        // ARB's LOG on |t| limited to the finite normal range, then the
        // text's [-Inf, 1, -Inf, 1] at 0 and [+Inf, 1, +Inf, 1] at +/-Inf.
        const std::string a = e.scratch(0);
        const std::string l = e.scratch(1);
        e.line("ABS " + a + ".x, " + s(0));
        e.line("MAX " + a + ".y, " + a + ".x, " + kFloatMinNormal);
        e.line("MIN " + a + ".y, " + a + ".y, " + kFloatMax);
        e.line("LOG " + l + ", " + a + ".y");
        e.line("SGE " + a + ".z, -" + a + ".x, 0.0");                            // zero
        e.line(std::string("SLT ") + a + ".w, " + kFloatMax + ", " + a + ".x");  // infinite
        e.line("ADD " + a + ".x, " + a + ".w, " + a + ".z");                     // either
        e.line("SUB " + a + ".z, " + a + ".w, " + a + ".z");                     // +1, -1 or 0
        // times 1 / (1 - either): +/-Inf or 0 (a product of two constants
        // would be folded into 0 * Inf)
        e.line("SUB " + a + ".w, 1.0, " + a + ".x");
        e.line("RCP " + a + ".w, " + a + ".w");
        e.line("MUL " + a + ".z, " + a + ".z, " + a + ".w");
        // y + either * (1 - y): exactly 1 where either is 1
        e.line("SUB " + a + ".w, 1.0, " + l + ".y");
        e.line("MAD " + l + ".y, " + a + ".x, " + a + ".w, " + l + ".y");
        e.line("ADD " + l + ".xz, " + l + ", " + a + ".z");
        e.line("MOV " + d + ", " + l);
        return;
    }
    if (name == "LIT") {
        // z = 2^(w * log2 y) with the text's clamps, where 0 times the
        // logarithm of 0 is 0 (any base to the power 0 is 1): the logarithm
        // is limited to finite values first. Facing away (x <= 0), the
        // power is pushed far below the underflow instead of multiplying
        // an infinity by 0.
        const std::string t = e.scratch(0);
        const std::string p = e.scratch(1);
        e.line("MOV " + t + ", " + s(0));
        e.line("MAX " + t + ".xy, " + t + ", 0.0");
        e.line(std::string("MAX ") + t + ".w, " + t + ".w, -" + kLitPower);
        e.line(std::string("MIN ") + t + ".w, " + t + ".w, " + kLitPower);
        e.line("LG2 " + p + ".x, " + t + ".y");
        e.line(std::string("MAX ") + p + ".x, " + p + ".x, -" + kFloatMax);
        e.line(std::string("MIN ") + p + ".x, " + p + ".x, " + kFloatMax);
        e.line("MUL " + p + ".x, " + p + ".x, " + t + ".w");
        e.line("MAX " + p + ".x, " + p + ".x, -1000.0");
        e.line("MIN " + p + ".x, " + p + ".x, 1000.0");
        e.line("SGE " + p + ".y, 0.0, " + t + ".x");
        e.line("MAD " + p + ".x, " + p + ".y, -4000.0, " + p + ".x");
        e.line("EX2 " + p + ".z, " + p + ".x");
        e.line("MOV " + p + ".y, " + t + ".x");
        e.line("MOV " + p + ".xw, 1.0");
        e.line("MOV " + d + ", " + p);
        return;
    }
    if (name == "RCC") {
        // RCP, then the magnitude clamped to [2^-64, 2^64] with the sign
        // of u = 1/t kept: u is negative where u < 0 or t < 0 (u = -0.0 at
        // t = -Inf; t = -0.0 gives u = -Inf).
        const std::string r = e.scratch(0);
        e.line("RCP " + r + ".x, " + s(0));
        e.line("ABS " + r + ".y, " + r + ".x");
        e.line(std::string("MAX ") + r + ".y, " + r + ".y, " + kTwoMinus64);
        e.line(std::string("MIN ") + r + ".y, " + r + ".y, " + kTwo64);
        e.line("SLT " + r + ".z, " + r + ".x, 0.0");
        e.line("SLT " + r + ".w, " + s(0) + ", 0.0");
        e.line("MAX " + r + ".z, " + r + ".z, " + r + ".w");
        // 1 - 2 * negative
        e.line("MAD " + r + ".z, " + r + ".z, -2.0, 1.0");
        e.line("MUL " + d + ", " + r + ".y, " + r + ".z");
        return;
    }
    // MOV, ABS, ADD, SUB, MIN, MAX, RCP, RSQ: ARB's result is the text's.
    std::string text = name + " " + d;
    for (const Operand& o : src) {
        text += ", " + o.text();
    }
    e.line(text);
}

bool translateStatement(const std::string& statement, const std::vector<int>& at, int start,
                        Program& program, std::string& arb, Failure& failure) {
    size_t i = 0;
    while (i < statement.size() && std::isspace(static_cast<unsigned char>(statement[i]))) {
        ++i;
    }
    size_t nameEnd = i;
    while (nameEnd < statement.size() &&
           std::isalnum(static_cast<unsigned char>(statement[nameEnd]))) {
        ++nameEnd;
    }
    std::string_view name = std::string_view(statement).substr(i, nameEnd - i);
    if (name == "OPTION") {
        std::string rest;
        for (size_t k = nameEnd; k < statement.size(); ++k) {
            if (!std::isspace(static_cast<unsigned char>(statement[k]))) {
                rest += statement[k];
            }
        }
        if (!program.version11 || program.instructions > 0 || rest != "NV_position_invariant") {
            failure = Failure{"unknown option", start};
            return false;
        }
        program.positionInvariant = true;
        return true;
    }
    const Opcode* op = findOpcode(name);
    if (op == nullptr || (op->since11 && !program.version11)) {
        failure = Failure{"unknown instruction", start};
        return false;
    }
    const int limit = program.positionInvariant ? kMaxInvariantInstructions : kMaxInstructions;
    if (++program.instructions > limit) {
        failure = Failure{program.positionInvariant
                              ? "more than 124 instructions in a position-invariant program"
                              : "more than 128 instructions",
                          start};
        return false;
    }
    std::vector<Piece> operands = splitOperands(statement, at, nameEnd);
    size_t sources = 1;
    if (op->form == Form::Binary) {
        sources = 2;
    } else if (op->form == Form::Ternary) {
        sources = 3;
    }
    if (operands.size() > sources + 1) {
        failure = Failure{"too many operands", operands[sources + 1].offset};
        return false;
    }
    if (operands.size() < sources + 1) {
        // Missing where the statement ends: at its ';'.
        failure = Failure{"too few operands", at.back()};
        return false;
    }
    std::string destination;
    std::string mask;
    if (op->form == Form::Address) {
        if (operands[0].text != "A0.x") {
            failure = Failure{"ARL writes A0.x", operands[0].offset};
            return false;
        }
        program.loadsAddress = true;
    } else if (!translateDestination(operands[0], program, destination, mask, failure)) {
        return false;
    }
    bool scalar = op->form == Form::Scalar || op->form == Form::Address;
    std::string parameter;
    int attribute = -1;
    std::vector<Operand> arbSources;
    for (size_t s = 1; s < operands.size(); ++s) {
        Operand operand;
        if (!translateSource(operands[s], scalar, program, operand, failure)) {
            return false;
        }
        if (!operand.parameter.empty()) {
            if (!parameter.empty() && parameter != operand.parameter) {
                failure = Failure{"more than one program parameter in one instruction", start};
                return false;
            }
            parameter = operand.parameter;
        }
        if (operand.attribute >= 0) {
            if (attribute >= 0 && attribute != operand.attribute) {
                failure = Failure{"more than one vertex attribute in one instruction", start};
                return false;
            }
            attribute = operand.attribute;
        }
        arbSources.push_back(operand);
    }
    Emitter e(program, arb);
    for (const Operand& o : arbSources) {
        if (o.relative) {
            // One parameter per instruction: one fetch serves every source.
            fetchRelative(e, o.relativeOffset);
            break;
        }
    }
    emitInstruction(e, *op, destination, mask, arbSources);
    return true;
}

}  // namespace

// Takes the last statement that starts at or before arbOffset; the early exit needs the pairs in
// rising ARB order. With pairs (100, 10) and (130, 25), offset 120 gives 10 and offset 130 gives
// 25. An offset in front of the first statement, such as one in the declarations, gives that
// statement's start, and an empty list gives 0.
int VertexProgramTranslation::nvOffsetFor(int arbOffset) const {
    int nv = statementStarts.empty() ? 0 : statementStarts.front().second;
    for (const auto& [arb, nvStart] : statementStarts) {
        if (arb > arbOffset) {
            break;
        }
        nv = nvStart;
    }
    return nv;
}

VertexProgramTranslation translateVertexProgram(const std::string& nvText) {
    VertexProgramTranslation result;
    Program program;
    size_t pos = 0;
    if (nvText.compare(0, 7, "!!VP1.0") == 0) {
        pos = 7;
    } else if (nvText.compare(0, 7, "!!VP1.1") == 0) {
        program.version11 = true;
        pos = 7;
    } else {
        result.errorPosition = 0;
        result.error = "not a vertex program (\"!!VP1.0\" or \"!!VP1.1\")";
        return result;
    }
    std::string body;
    std::vector<std::pair<int, int>> bodyStarts;
    bool ended = false;
    while (!ended) {
        // One statement: up to ';', comments dropped, each byte's offset kept.
        std::string statement;
        std::vector<int> at;
        int start = -1;
        bool closed = false;
        while (pos < nvText.size()) {
            char ch = nvText[pos];
            if (ch == '#') {
                while (pos < nvText.size() && nvText[pos] != '\n' && nvText[pos] != '\r') {
                    ++pos;
                }
                continue;
            }
            if (start < 0 && !std::isspace(static_cast<unsigned char>(ch))) {
                start = static_cast<int>(pos);
                if (nvText.compare(pos, 3, "END") == 0) {
                    ended = true;
                    pos += 3;
                    break;
                }
            }
            if (ch == ';') {
                at.push_back(static_cast<int>(pos));
                ++pos;
                closed = true;
                break;
            }
            statement += ch;
            at.push_back(static_cast<int>(pos));
            ++pos;
        }
        if (ended) {
            break;
        }
        if (!closed) {
            result.errorPosition = start < 0 ? static_cast<int>(nvText.size()) : start;
            result.error = "program without END";
            return result;
        }
        std::string arb;
        Failure failure;
        if (!translateStatement(statement, at, start, program, arb, failure)) {
            result.errorPosition = failure.position;
            result.error = failure.error;
            return result;
        }
        if (!arb.empty()) {
            bodyStarts.emplace_back(static_cast<int>(body.size()), start);
            body += arb;
        }
    }
    if (!program.writesPosition && !program.positionInvariant) {
        // Known only once the whole program is read: the position is len.
        result.errorPosition = static_cast<int>(nvText.size());
        result.error = "the program does not write o[HPOS]";
        return result;
    }
    std::string head = "!!ARBvp1.0\n";
    // The option must come before the declarations.
    if (program.positionInvariant) {
        head += "OPTION ARB_position_invariant;\n";
    }
    std::string declarations;
    declarations += "PARAM c[96] = { program.env[0..95] };\n";
    std::string clearing;
    for (int t : program.temporaries) {
        declarations += "TEMP R" + std::to_string(t) + ";\n";
        // NV temporaries start at zero for every vertex; ARB's are undefined.
        clearing += "MOV R" + std::to_string(t) + ", {0.0, 0.0, 0.0, 0.0};\n";
    }
    for (int i = 0; i < program.scratch; ++i) {
        declarations += "TEMP _s" + std::to_string(i) + ";\n";
    }
    if (program.loadsAddress || program.readsRelative) {
        // The ARL value as a float; A0 starts at (0, 0, 0, 0).
        declarations += "TEMP _a0;\n";
        clearing += "MOV _a0, {0.0, 0.0, 0.0, 0.0};\n";
    }
    if (program.readsRelative) {
        declarations += "ADDRESS A0;\nTEMP _adr;\nTEMP _rel;\n";
    }
    if (program.usesPlusZero) {
        // Never set: (0, 0, 0, 0) as every local starts, and unknown to the
        // compiler, so that x + _plusZero is not folded to x.
        declarations += "PARAM _plusZero = program.local[0];\n";
    }
    // Every result register starts at (0, 0, 0, 1). The fog coordinate and
    // the point size only when written: unwritten, fog and point size
    // follow the conventional state.
    for (const ResultName& r : kResultNames) {
        const std::string_view nv = r.nv;
        if ((nv == "HPOS" && program.positionInvariant) || (nv == "FOGC" && !program.writesFog) ||
            (nv == "PSIZ" && !program.writesPointSize)) {
            continue;
        }
        clearing += std::string("MOV ") + r.arb + ", {0.0, 0.0, 0.0, 1.0};\n";
    }
    result.text = head + declarations + clearing;
    const int shift = static_cast<int>(result.text.size());
    for (const auto& [arb, nv] : bodyStarts) {
        result.statementStarts.emplace_back(arb + shift, nv);
    }
    result.text += body + "END\n";
    result.ok = true;
    return result;
}

}  // namespace legacygl
