// The NV vertex program grammar, checked statement by statement, and each
// statement rewritten with ARB register names.
#include "tools/legacy-gl/VertexProgram.h"

#include <cctype>
#include <cstdlib>
#include <set>
#include <string_view>

namespace legacygl {
namespace {

// Turns an NV vertex program into ARB text in one pass. translateVertexProgram cuts the source
// into statements; translateStatement checks each one and hands its operands to
// translateDestination and translateSource, which return ARB spellings. A shared Program gathers
// what the statements use, and only after END is it turned into the declarations that go in front
// of the body. The first error stops the work and is reported with an offset into the NV text.
// Statement starts are kept as pairs so that nvOffsetFor can lead from an ARB offset back to an NV
// one.
constexpr int kParameterCount = 96;
// Bounds the numbers in R0 to R11. The parameter count above also appears as a literal in the
// PARAM declaration at the end, and the two must agree.
constexpr int kTemporaryCount = 12;
constexpr int kMaxInstructions = 128;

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

// Everything one statement's operands are checked against, across the
// statements of one program.
struct Program {
    bool version11 = false;
    bool positionInvariant = false;
    bool writesPosition = false;
    bool usesAddress = false;
    bool usesRcc = false;
    // Every temporary read or written, once each and in rising order; the TEMP declarations and
    // the clearing are made from it.
    std::set<int> temporaries;
    int instructions = 0;
};

// An empty parameter or an attribute of -1 means that the source uses none, which
// translateStatement relies on for its limits per instruction.
struct Operand {
    std::string arb;
    std::string parameter;  // the c[...] text, for the one-parameter rule
    int attribute = -1;
};

// A source register: [-] register [.swizzle].
bool translateSource(std::string_view text, bool scalar, Program& program, Operand& out,
                     std::string& error) {
    std::string arb;
    // One minus sign is taken off and put in front of the ARB register. A second would remain in
    // the name and be refused as unknown.
    if (!text.empty() && text.front() == '-') {
        arb = "-";
        text.remove_prefix(1);
    }
    std::string_view reg = text;
    std::string_view swizzle;
    // The dot is looked for only after the closing bracket. In c[A0.x+5].xyzw the first dot
    // belongs to the address register, and splitting there would break the name.
    size_t close = text.rfind(']');
    size_t dot = text.find('.', close == std::string_view::npos ? 0 : close);
    if (dot != std::string_view::npos) {
        reg = text.substr(0, dot);
        swizzle = text.substr(dot + 1);
    }
    if (!validSwizzle(swizzle, scalar)) {
        error = scalar ? "a scalar source needs one component" : "bad swizzle";
        return false;
    }
    int n = 0;
    // The name is rebuilt from the number, so R07 comes out as R7 and agrees with its TEMP
    // declaration. R12 fails the range and ends up as an unknown register.
    if (reg.size() >= 2 && reg[0] == 'R' && parseNumber(reg.substr(1), 0, kTemporaryCount - 1, n)) {
        program.temporaries.insert(n);
        arb += "R" + std::to_string(n);
    } else if (reg.size() > 3 && reg.substr(0, 2) == "v[" && reg.back() == ']') {
        // Drops the two characters in front and the bracket behind: v[10] has five characters, and
        // the two from position 2 are 10.
        std::string_view name = reg.substr(2, reg.size() - 3);
        int index = -1;
        for (const AttributeName& a : kAttributeNames) {
            if (name == a.mnemonic) {
                index = a.index;
            }
        }
        // The number is tried only when no mnemonic matched. Both spellings end in the same index,
        // so v[COL0] and v[3] count as one attribute.
        if (index < 0 && !parseNumber(name, 0, 15, index)) {
            error = "unknown vertex attribute register";
            return false;
        }
        out.attribute = index;
        arb += arbAttribute(index);
    } else if (reg.size() > 3 && reg.substr(0, 2) == "c[" && reg.back() == ']') {
        std::string_view inside = reg.substr(2, reg.size() - 3);
        // Relative offsets run from -64 to +63, and a bare A0.x is allowed too. The offset is
        // parsed only for this check; the text itself goes into the output.
        if (inside.substr(0, 4) == "A0.x") {
            std::string_view rest = inside.substr(4);
            int offset = 0;
            if (!rest.empty() &&
                !((rest[0] == '+' && parseNumber(rest.substr(1), 0, 63, offset)) ||
                  (rest[0] == '-' && parseNumber(rest.substr(1), 0, 64, offset)))) {
                error = "bad relative parameter offset";
                return false;
            }
            program.usesAddress = true;
        } else if (!parseNumber(inside, 0, kParameterCount - 1, n)) {
            error = "program parameter out of range";
            return false;
        }
        out.parameter = std::string(inside);
        arb += "c[" + std::string(inside) + "]";
    } else {
        error = "unknown source register";
        return false;
    }
    if (!swizzle.empty()) {
        arb += "." + std::string(swizzle);
    }
    out.arb = arb;
    return true;
}

// Accepts a temporary or an o[...] result, with an optional mask, and refuses everything else,
// program parameters included. A missing mask stays missing and means all four components.
bool translateDestination(std::string_view text, Program& program, std::string& arb,
                          std::string& error) {
    std::string_view reg = text;
    std::string_view mask;
    size_t close = text.rfind(']');
    size_t dot = text.find('.', close == std::string_view::npos ? 0 : close);
    if (dot != std::string_view::npos) {
        reg = text.substr(0, dot);
        mask = text.substr(dot + 1);
        if (!validMask(mask)) {
            error = "bad write mask";
            return false;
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
            error = "unknown vertex result register";
            return false;
        }
        // With the position-invariant option the position comes from fixed function, so the
        // program may not write it. Otherwise a write is noted, even a masked one, because a
        // program without any is refused at the end.
        if (name == "HPOS") {
            if (program.positionInvariant) {
                error = "a position-invariant program writes o[HPOS]";
                return false;
            }
            program.writesPosition = true;
        }
        arb = found->arb;
    } else {
        error = "unknown destination register";
        return false;
    }
    if (!mask.empty()) {
        arb += "." + std::string(mask);
    }
    return true;
}

// Removes whitespace inside an operand as well, so that "- c[ 5 ] . x" is read as -c[5].x.
std::string withoutSpaces(std::string_view s) {
    std::string out;
    for (char ch : s) {
        if (!std::isspace(static_cast<unsigned char>(ch))) {
            out += ch;
        }
    }
    return out;
}

// The loop runs one step past the end so that the last operand is stored too. Text between commas
// may be empty: "R0," gives R0 and an empty operand, which is counted and then refused as a
// register.
std::vector<std::string> splitOperands(std::string_view s) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == ',') {
            parts.push_back(withoutSpaces(s.substr(start, i - start)));
            start = i + 1;
        }
    }
    return parts;
}

// Returns the ARB text of one statement, given without its semicolon, and updates program as it
// goes. After a failure program may be partly updated, so the translation has to stop there, as
// the caller does.
bool translateStatement(std::string_view statement, Program& program, std::string& arb,
                        std::string& error) {
    size_t i = 0;
    while (i < statement.size() && std::isspace(static_cast<unsigned char>(statement[i]))) {
        ++i;
    }
    size_t nameEnd = i;
    while (nameEnd < statement.size() &&
           std::isalnum(static_cast<unsigned char>(statement[nameEnd]))) {
        ++nameEnd;
    }
    std::string_view name = statement.substr(i, nameEnd - i);
    // Allowed only in a 1.1 program and before the first instruction. It is not counted as an
    // instruction.
    if (name == "OPTION") {
        if (!program.version11 || program.instructions > 0 ||
            withoutSpaces(statement.substr(nameEnd)) != "NV_position_invariant") {
            error = "unknown option";
            return false;
        }
        program.positionInvariant = true;
        arb = "OPTION ARB_position_invariant;\n";
        return true;
    }
    const Opcode* op = findOpcode(name);
    // A 1.1 instruction in a 1.0 program gets the same error as a name that does not exist.
    if (op == nullptr || (op->since11 && !program.version11)) {
        error = "unknown instruction";
        return false;
    }
    if (++program.instructions > kMaxInstructions) {
        error = "more than 128 instructions";
        return false;
    }
    std::vector<std::string> operands = splitOperands(statement.substr(nameEnd));
    size_t sources = 1;
    if (op->form == Form::Binary) {
        sources = 2;
    } else if (op->form == Form::Ternary) {
        sources = 3;
    }
    // The destination is one of the operands, so MAD needs four and MOV two.
    if (operands.size() != sources + 1) {
        error = "wrong number of operands";
        return false;
    }
    std::string destination;
    if (op->form == Form::Address) {
        if (operands[0] != "A0.x") {
            error = "ARL writes A0.x";
            return false;
        }
        // Noted for writes as well as for relative reads, since either puts A0 into the output and
        // needs its declaration.
        program.usesAddress = true;
        destination = "A0.x";
    } else if (!translateDestination(operands[0], program, destination, error)) {
        return false;
    }
    bool scalar = op->form == Form::Scalar || op->form == Form::Address;
    std::string parameter;
    int attribute = -1;
    std::string line = std::string(op->name) + " " + destination;
    std::vector<std::string> arbSources;
    for (size_t s = 1; s < operands.size(); ++s) {
        Operand operand;
        if (!translateSource(operands[s], scalar, program, operand, error)) {
            return false;
        }
        // An instruction may read one program parameter, though several times. The text in the
        // brackets is compared: c[4] beside c[5] is refused, c[A0.x+1] used twice is fine.
        if (!operand.parameter.empty()) {
            if (!parameter.empty() && parameter != operand.parameter) {
                error = "more than one program parameter in one instruction";
                return false;
            }
            parameter = operand.parameter;
        }
        // The same limit for vertex attributes, compared by index.
        if (operand.attribute >= 0) {
            if (attribute >= 0 && attribute != operand.attribute) {
                error = "more than one vertex attribute in one instruction";
                return false;
            }
            attribute = operand.attribute;
        }
        arbSources.push_back(operand.arb);
        line += ", " + operand.arb;
    }
    if (op->form == Form::Scalar && std::string_view(op->name) == "RCC") {
        // RCP, then the magnitude clamped to [2^-64, 2^64] with its sign kept.
        program.usesRcc = true;
        // For a source of -4, _rcc.x is -0.25 and _rcc.y is 0.25; SLT gives 1, MAD makes that 1 *
        // -2 + 1 = -1, and the product is -0.25. The destination is written last, from _rcc alone,
        // so it may be the same register as the source.
        arb = "RCP _rcc.x, " + arbSources[0] +
              ";\n"
              "ABS _rcc.y, _rcc.x;\n"
              "MAX _rcc.y, _rcc.y, _rccLimits.x;\n"
              "MIN _rcc.y, _rcc.y, _rccLimits.y;\n"
              "SLT _rcc.z, _rcc.x, _rccLimits.z;\n"
              "MAD _rcc.z, _rcc.z, _rccSign.x, _rccSign.y;\n"
              "MUL " +
              destination + ", _rcc.y, _rcc.z;\n";
        return true;
    }
    arb = line + ";\n";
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

// On failure ok is not set, and errorPosition and error describe the first problem. The ARB text
// is put together only after the whole source has passed.
VertexProgramTranslation translateVertexProgram(const std::string& nvText) {
    VertexProgramTranslation result;
    Program program;
    size_t pos = 0;
    // The header must be the very first characters; even a space in front of it is refused. A
    // shorter text simply fails both comparisons.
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
        // One statement: up to ';', comments dropped.
        std::string statement;
        // Offset of the statement's first character that is neither whitespace nor comment, or -1
        // until one is found. It serves as the error position and as the NV half of the pair.
        int start = -1;
        bool closed = false;
        while (pos < nvText.size()) {
            char ch = nvText[pos];
            // Stops at the newline without consuming it, so the newline still joins the statement
            // as whitespace and separates what stands on either side of the comment.
            if (ch == '#') {
                while (pos < nvText.size() && nvText[pos] != '\n') {
                    ++pos;
                }
                continue;
            }
            if (start < 0 && !std::isspace(static_cast<unsigned char>(ch))) {
                start = static_cast<int>(pos);
                // Looked for only at the start of a statement, so these letters elsewhere do not
                // end the program. Text after END is not read.
                if (nvText.compare(pos, 3, "END") == 0) {
                    ended = true;
                    pos += 3;
                    break;
                }
            }
            ++pos;
            if (ch == ';') {
                closed = true;
                break;
            }
            statement += ch;
        }
        if (ended) {
            break;
        }
        // The source ran out before a semicolon or END. The position is the start of the
        // unfinished statement, or the end of the text if only whitespace and comments were left.
        if (!closed) {
            result.errorPosition = start < 0 ? static_cast<int>(nvText.size()) : start;
            result.error = "program without END";
            return result;
        }
        std::string arb;
        if (!translateStatement(statement, program, arb, result.error)) {
            result.errorPosition = start;
            return result;
        }
        // Recorded before the text is appended, while the size of body is still the offset at
        // which this statement will start.
        bodyStarts.emplace_back(static_cast<int>(body.size()), start);
        body += arb;
    }
    // Can be decided only after END, since any statement may write the position. The error
    // position is just behind END.
    if (!program.writesPosition && !program.positionInvariant) {
        result.errorPosition = static_cast<int>(pos);
        result.error = "the program does not write o[HPOS]";
        return result;
    }
    std::string head = "!!ARBvp1.0\n";
    std::string declarations;
    // All 96 parameters are declared as one array, because an index relative to A0.x is known only
    // when the program runs.
    declarations += "PARAM c[96] = { program.env[0..95] };\n";
    std::string clearing;
    // Declarations and clearing are collected apart because all clearing instructions are placed
    // after the last declaration and before the first translated statement.
    for (int t : program.temporaries) {
        declarations += "TEMP R" + std::to_string(t) + ";\n";
        // NV temporaries start at zero for every vertex; ARB's are undefined.
        clearing += "MOV R" + std::to_string(t) + ", {0.0, 0.0, 0.0, 0.0};\n";
    }
    if (program.usesAddress) {
        declarations += "ADDRESS A0;\n";
    }
    if (program.usesRcc) {
        // 2^-64, 2^64 and the sign test's zero; the sign is 1 - 2 * (u < 0).
        declarations +=
            "TEMP _rcc;\n"
            "PARAM _rccLimits = { 5.42101086242752217e-20, 18446744073709551616.0, 0.0, 0.0 };\n"
            "PARAM _rccSign = { -2.0, 1.0, 0.0, 0.0 };\n";
    }
    // The option must come before the declarations.
    std::string option;
    if (program.positionInvariant) {
        option = "OPTION ARB_position_invariant;\n";
        // translateStatement put the option into the body first.
        body.erase(0, option.size());
        bodyStarts.erase(bodyStarts.begin());
    }
    result.text = head + option + declarations + clearing;
    const int shift = static_cast<int>(result.text.size());
    for (const auto& [arb, nv] : bodyStarts) {
        result.statementStarts.emplace_back(arb + shift, nv);
    }
    result.text += body + "END\n";
    result.ok = true;
    return result;
}

}  // namespace legacygl
