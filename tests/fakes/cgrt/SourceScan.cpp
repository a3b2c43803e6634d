/*
 * Picks facts out of Cg text without a full parse. The text becomes a flat list of tokens, which
 * scanSource walks twice: once to pair brackets and spot texture lookups, once to find global
 * uniforms and the definition of the entry function. The second walk passes index ranges of that
 * list to collectDeclarators, directly or through collectEntryUniforms, and the names found end up
 * in the result through addName. The indexes stay valid because the list does not change after
 * tokenizing.
 */
#include "tests/fakes/cgrt/SourceScan.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace cgrt {

namespace {

bool isIdentStart(char c) {
    // The cast matters: the ctype functions are undefined for negative values, which bytes above
    // 127 have where char is signed.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool isIdentifier(const std::string& t) {
    // The first character is enough, because a token that starts like an identifier was built from
    // identifier characters alone.
    return !t.empty() && isIdentStart(t[0]);
}

// Identifiers, numbers, string literals and single punctuation characters;
// comments and preprocessor lines are dropped.
std::vector<std::string> tokenize(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = s.size();
    // Stays true across blanks, so an indented # still starts a directive; after the first token
    // of a line, # is plain punctuation.
    bool lineStart = true;
    while (i < n) {
        char c = s[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#' && lineStart) {
            while (i < n && s[i] != '\n') {
                ++i;
            }
        } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') {
                ++i;
            }
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            size_t close = s.find("*/", i + 2);
            i = close == std::string::npos ? n : close + 2;
        } else {
            lineStart = false;
            size_t start = i;
            if (isIdentStart(c)) {
                while (i < n && isIdentChar(s[i])) {
                    ++i;
                }
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                // Takes suffixes and fractions along, so "1.0f" is one token and its f is not seen
                // as an identifier.
                while (i < n && (isIdentChar(s[i]) || s[i] == '.')) {
                    ++i;
                }
            } else if (c == '"') {
                ++i;
                while (i < n && s[i] != '"') {
                    ++i;
                }
                // The closing quote belongs to the token, but an unterminated literal ends at the
                // end of the text and has none to step over.
                if (i < n) {
                    ++i;
                }
            } else {
                // One character per token, so "))" gives two closing tokens and the bracket counts
                // below stay right.
                ++i;
            }
            out.push_back(s.substr(start, i - start));
        }
    }
    return out;
}

bool opens(const std::string& t) {
    return t == "(" || t == "[" || t == "{";
}
bool closes(const std::string& t) {
    return t == ")" || t == "]" || t == "}";
}

bool isQualifier(const std::string& t) {
    return t == "uniform" || t == "in" || t == "out" || t == "inout" || t == "const" ||
           t == "static" || t == "extern";
}

// The declared type: the first identifier of the declaration that is no
// qualifier.
std::string declaredType(const std::vector<std::string>& t, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        if (isIdentifier(t[i]) && !isQualifier(t[i])) {
            return t[i];
        }
    }
    return std::string();
}

void addName(SourceScan& scan, const std::string& name, const std::string& type, bool array) {
    auto same = [&](const ScannedParameter& p) { return p.name == name; };
    // The first declaration of a name wins. A name equal to the type means the declaration had no
    // name of its own, as in an unnamed "uniform float4", where the last identifier seen is the
    // type.
    if (name != type && std::find_if(scan.parameters.begin(), scan.parameters.end(), same) ==
                            scan.parameters.end()) {
        scan.parameters.push_back(ScannedParameter{name, type, array});
    }
}

// The declarator names of one declaration in tokens [begin, end): each name is
// the identifier that precedes ",", "=", ":", "[" or the end at nesting level
// 0, ignoring what follows "=" or ":" up to the next ",".
void collectDeclarators(const std::vector<std::string>& t, size_t begin, size_t end,
                        SourceScan& scan) {
    // The type is read once and shared by all names of the declaration. In "float4 a : COLOR,
    // b[2]", lastIdent goes from float4 to a, ":" adds a and skips COLOR, "," clears the state,
    // and "[" adds b as an array.
    const std::string type = declaredType(t, begin, end);
    int nesting = 0;
    bool skipping = false;
    std::string lastIdent;
    for (size_t i = begin; i < end; ++i) {
        const std::string& tok = t[i];
        if (opens(tok)) {
            // Only the first "[" after a name adds it; skipping then keeps a second dimension, or
            // the comma that follows, from adding it again.
            if (nesting == 0 && tok == "[" && !skipping && !lastIdent.empty()) {
                addName(scan, lastIdent, type, true);
                skipping = true;
            }
            ++nesting;
            continue;
        }
        if (closes(tok)) {
            --nesting;
            continue;
        }
        // Commas and names inside brackets belong to sizes or initializers, so "{1, 2}" does not
        // split a declaration.
        if (nesting != 0) {
            continue;
        }
        if (tok == ",") {
            if (!skipping && !lastIdent.empty()) {
                addName(scan, lastIdent, type, false);
            }
            skipping = false;
            lastIdent.clear();
        } else if (tok == "=" || tok == ":") {
            if (!skipping && !lastIdent.empty()) {
                addName(scan, lastIdent, type, false);
            }
            skipping = true;
        } else if (!skipping && isIdentifier(tok)) {
            lastIdent = tok;
        }
    }
    // The last name has no comma after it inside the range, so it is added here unless "=", ":" or
    // "[" already did so.
    if (!skipping && !lastIdent.empty()) {
        addName(scan, lastIdent, type, false);
    }
}

// Index of the token that closes the bracket opened at `open`, or t.size().
size_t matching(const std::vector<std::string>& t, size_t open) {
    // All three bracket kinds share one count, so this relies on properly paired text; scanSource
    // reports mismatched kinds separately.
    int nesting = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (opens(t[i])) {
            ++nesting;
        } else if (closes(t[i]) && --nesting == 0) {
            return i;
        }
    }
    return t.size();
}

// Parameters of the entry function between the parentheses (open, close).
void collectEntryUniforms(const std::vector<std::string>& t, size_t open, size_t close,
                          SourceScan& scan) {
    size_t start = open + 1;
    int nesting = 0;
    // Runs up to and including the closing parenthesis, which ends the last parameter as a comma
    // ends the others. The nesting count keeps the comma in a default such as "float2(0, 1)" from
    // ending a parameter early.
    for (size_t i = open + 1; i <= close; ++i) {
        const bool last = i == close;
        if (!last && opens(t[i])) {
            ++nesting;
        } else if (!last && closes(t[i])) {
            --nesting;
        }
        if (last || (nesting == 0 && t[i] == ",")) {
            // The qualifier may stand anywhere in the parameter, as in "const uniform float k". An
            // empty parameter list gives an empty range, so nothing is found.
            bool isUniform = std::find(t.begin() + static_cast<std::ptrdiff_t>(start),
                                       t.begin() + static_cast<std::ptrdiff_t>(i),
                                       "uniform") != t.begin() + static_cast<std::ptrdiff_t>(i);
            if (isUniform) {
                collectDeclarators(t, start, i, scan);
            }
            start = i + 1;
        }
    }
}

}  // namespace

SourceScan scanSource(const std::string& text, const std::string& entry) {
    SourceScan scan;
    const std::vector<std::string> t = tokenize(text);
    // A stack of kinds rather than a counter, because "([)]" has equal counts yet is wrong: at ")"
    // the top of the stack is "[" and the text is marked unbalanced.
    std::vector<char> open;
    for (size_t i = 0; i < t.size(); ++i) {
        if (opens(t[i])) {
            open.push_back(t[i][0]);
        } else if (closes(t[i])) {
            const char expected = t[i] == ")" ? '(' : t[i] == "]" ? '[' : '{';
            if (open.empty() || open.back() != expected) {
                scan.unbalanced = true;
            } else {
                open.pop_back();
            }
        } else if (t[i].compare(0, 3, "tex") == 0 && t[i].size() > 3 && i + 1 < t.size() &&
                   t[i + 1] == "(" &&
                   (std::isupper(static_cast<unsigned char>(t[i][3])) ||
                    std::isdigit(static_cast<unsigned char>(t[i][3])))) {
            // Reached for "tex2D(" or "texCUBE(", where an upper-case letter or digit follows
            // "tex", but not for "texcoord(" or for a name that is not called.
            scan.looksUpTextures = true;
        }
    }
    scan.unbalanced = scan.unbalanced || !open.empty();
    int depth = 0;   // braces
    int parens = 0;  // parameter lists of other functions
    for (size_t i = 0; i < t.size(); ++i) {
        const std::string& tok = t[i];
        if (tok == "{") {
            ++depth;
        } else if (tok == "}") {
            --depth;
        } else if (tok == "(") {
            ++parens;
        } else if (tok == ")") {
            --parens;
        } else if (depth == 0 && parens > 0) {
            // Without this, a uniform parameter of a helper function would be taken for a global.
            // The entry function's own list does not come here, since the branch below jumps over
            // it.
            continue;
        } else if (depth == 0 && tok == "uniform") {
            // The declaration ends at the first ";" outside brackets, or at the end of the text.
            // The brackets passed here do not reach depth or parens, which stay right because the
            // jump ends at nesting 0.
            size_t end = i + 1;
            int nesting = 0;
            while (end < t.size() && !(nesting == 0 && t[end] == ";")) {
                if (opens(t[end])) {
                    ++nesting;
                } else if (closes(t[end])) {
                    --nesting;
                }
                ++end;
            }
            collectDeclarators(t, i + 1, end, scan);
            i = end;
        } else if (depth == 0 && tok == entry && i + 1 < t.size() && t[i + 1] == "(") {
            size_t close = matching(t, i + 1);
            // A definition has a body before the next ";" (semantics may follow
            // the parameter list); a bare declaration does not count.
            size_t j = close + 1;
            // If the parenthesis is never closed, close is t.size() and j starts beyond it, so the
            // bounds test has to come before t[j].
            while (j < t.size() && t[j] != "{" && t[j] != ";") {
                ++j;
            }
            if (close < t.size() && j < t.size() && t[j] == "{") {
                scan.hasEntry = true;
                collectEntryUniforms(t, i + 1, close, scan);
            }
            // For a definition, the loop's own increment must land on "{" so that depth counts the
            // body; otherwise its "}" would take depth to -1 and later globals would be missed.
            // For a declaration it moves past the ";".
            i = j < t.size() && t[j] == "{" ? j - 1 : j;
        }
    }
    return scan;
}

}  // namespace cgrt
