/*
 * Extracts uniform declarations from GLSL text with a small tokenizer instead of a full grammar.
 * Comments are removed first, the rest is split into words and single characters, and one forward
 * pass over those tokens collects the declarations. Preprocessor conditions are not evaluated, so
 * declarations in inactive branches are found too.
 */
#include "tests/fakes/FakeUniformParser.h"

#include <cctype>
#include <cstdlib>

namespace fakegl {
namespace {

// A line comment keeps its newline, and an unterminated block comment swallows the rest of the
// source.
std::string withoutComments(const std::string& source) {
    std::string out;
    out.reserve(source.size());
    size_t i = 0;
    while (i < source.size()) {
        if (source.compare(i, 2, "//") == 0) {
            while (i < source.size() && source[i] != '\n') {
                ++i;
            }
        } else if (source.compare(i, 2, "/*") == 0) {
            size_t close = source.find("*/", i + 2);
            i = close == std::string::npos ? source.size() : close + 2;
            out += ' ';
        } else {
            out += source[i++];
        }
    }
    return out;
}

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Identifiers and numbers as one token each, any other non-blank character
// as a token of its own.
std::vector<std::string> tokens(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c)) != 0 || c == '\0') {
            ++i;
        } else if (isWordChar(c)) {
            size_t start = i;
            while (i < text.size() && isWordChar(text[i])) {
                ++i;
            }
            out.push_back(text.substr(start, i - start));
        } else {
            out.push_back(std::string(1, c));
            ++i;
        }
    }
    return out;
}

bool isIdentifier(const std::string& token) {
    return !token.empty() && isWordChar(token[0]) &&
           std::isdigit(static_cast<unsigned char>(token[0])) == 0;
}

bool isPrecision(const std::string& token) {
    return token == "lowp" || token == "mediump" || token == "highp";
}

}  // namespace

// For "uniform vec4 a[4], b;" the result is a with arraySize 4 and b with 0, both of type vec4.
std::vector<UniformDeclaration> parseUniformDeclarations(const std::string& source) {
    std::vector<UniformDeclaration> out;
    std::vector<std::string> t = tokens(withoutComments(source));
    size_t i = 0;
    while (i < t.size()) {
        if (t[i] != "uniform") {
            ++i;
            continue;
        }
        ++i;
        while (i < t.size() && isPrecision(t[i])) {
            ++i;
        }
        if (i >= t.size() || !isIdentifier(t[i])) {
            // The token is not consumed here; the outer loop examines it next.
            continue;
        }
        std::string type = t[i++];
        // An interface block yields nothing, because a brace rather than a name follows its first
        // identifier.
        while (i < t.size() && isIdentifier(t[i])) {
            UniformDeclaration decl;
            decl.type = type;
            decl.name = t[i++];
            if (i + 2 < t.size() && t[i] == "[" && t[i + 2] == "]") {
                decl.arraySize = std::atoi(t[i + 1].c_str());
                i += 3;
            }
            out.push_back(decl);
            // Skip an initialiser up to the next separator.
            int depth = 0;
            // Only a separator outside parentheses ends the declarator, so the commas in "=
            // vec3(1.0, 0.0, 0.0)" do not start new names.
            while (i < t.size() && !(depth == 0 && (t[i] == "," || t[i] == ";"))) {
                if (t[i] == "(") {
                    ++depth;
                } else if (t[i] == ")") {
                    --depth;
                }
                ++i;
            }
            if (i >= t.size() || t[i] == ";") {
                break;
            }
            ++i;  // the comma
        }
    }
    return out;
}

}  // namespace fakegl
