/*
 * Tells whether the current GL context offers given extensions. extensionsSupported takes a
 * blank-separated list, looks in the GL and window system strings together, and for two extensions
 * also resolves the entry points. extensionSupported takes a single name and looks in the GL
 * string only. Nothing is cached, so a context must be current at each call, and the answer holds
 * for that context.
 */
#include "glcaps/ExtensionLoader.h"

#include <cstring>
#include <string>

#include "glcaps/GlHeaders.h"
#include "platform/WindowSystem.h"

namespace glcaps {
namespace {

const char* const kRegisterCombinersEntryPoints[] = {
    "glCombinerParameterfvNV",
    "glCombinerParameterfNV",
    "glCombinerParameterivNV",
    "glCombinerParameteriNV",
    "glCombinerInputNV",
    "glCombinerOutputNV",
    "glFinalCombinerInputNV",
    "glGetCombinerInputParameterfvNV",
    "glGetCombinerInputParameterivNV",
    "glGetCombinerOutputParameterfvNV",
    "glGetCombinerOutputParameterivNV",
    "glGetFinalCombinerInputParameterfvNV",
    "glGetFinalCombinerInputParameterivNV",
};

const char* const kMultitextureEntryPoints[] = {
    "glActiveTextureARB",    "glClientActiveTextureARB", "glMultiTexCoord1dARB",
    "glMultiTexCoord1dvARB", "glMultiTexCoord1fARB",     "glMultiTexCoord1fvARB",
    "glMultiTexCoord1iARB",  "glMultiTexCoord1ivARB",    "glMultiTexCoord1sARB",
    "glMultiTexCoord1svARB", "glMultiTexCoord2dARB",     "glMultiTexCoord2dvARB",
    "glMultiTexCoord2fARB",  "glMultiTexCoord2fvARB",    "glMultiTexCoord2iARB",
    "glMultiTexCoord2ivARB", "glMultiTexCoord2sARB",     "glMultiTexCoord2svARB",
    "glMultiTexCoord3dARB",  "glMultiTexCoord3dvARB",    "glMultiTexCoord3fARB",
    "glMultiTexCoord3fvARB", "glMultiTexCoord3iARB",     "glMultiTexCoord3ivARB",
    "glMultiTexCoord3sARB",  "glMultiTexCoord3svARB",    "glMultiTexCoord4dARB",
    "glMultiTexCoord4dvARB", "glMultiTexCoord4fARB",     "glMultiTexCoord4fvARB",
    "glMultiTexCoord4iARB",  "glMultiTexCoord4ivARB",    "glMultiTexCoord4sARB",
    "glMultiTexCoord4svARB",
};

// These checks count the strings but can't see a misspelt one.
static_assert(sizeof(kRegisterCombinersEntryPoints) / sizeof(const char*) == 13,
              "GL_NV_register_combiners defines 13 entry points");
static_assert(sizeof(kMultitextureEntryPoints) / sizeof(const char*) == 34,
              "GL_ARB_multitexture defines 34 entry points");

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A view into the scanned text, not null-terminated, so it is valid only as long as that text and
// must be used with its length.
struct Word {
    const char* start;
    unsigned length;
};

// The word at p after any blanks, with p moved past it; empty (length 0) at
// the end of the text.
Word nextWord(const char*& p) {
    while (isBlank(*p)) {
        ++p;
    }
    const char* start = p;
    while (*p != '\0' && !isBlank(*p)) {
        ++p;
    }
    return {start, static_cast<unsigned>(p - start)};
}

template <size_t N>
bool allResolve(const char* const (&names)[N]) {
    for (const char* name : names) {
        if (platform::getProcAddress(name) == nullptr) {
            return false;
        }
    }
    return true;
}

// Other extensions pass without a lookup; for them the listing alone decides.
bool entryPointsResolve(const std::string& extension) {
    if (extension == "GL_NV_register_combiners") {
        return allResolve(kRegisterCombinersEntryPoints);
    }
    if (extension == "GL_ARB_multitexture") {
        return allResolve(kMultitextureEntryPoints);
    }
    return true;
}

// Null without a current context; both public queries then answer false.
const char* glExtensions() {
    if (platform::currentContext() == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}

}  // namespace

bool listContainsWord(const char* list, const char* word, unsigned wordLength) {
    if (list == nullptr || wordLength == 0) {
        return false;
    }
    const char* p = list;
    while (*p != '\0') {
        const Word listed = nextWord(p);
        // Compares whole words, since a plain substring search would find GL_EXT_texture inside
        // GL_EXT_texture3D. Trailing blanks yield a word of length 0, which can't match because
        // wordLength is not 0 here.
        if (listed.length == wordLength && std::strncmp(listed.start, word, wordLength) == 0) {
            return true;
        }
    }
    return false;
}

bool extensionsSupported(const char* names) {
    const char* gl = glExtensions();
    if (gl == nullptr || names == nullptr) {
        return false;
    }
    std::string list = gl;
    // Without this blank the last GL name and the first window system name could fuse into one
    // word.
    list += ' ';
    list += platform::windowSystemExtensions();

    const char* p = names;
    // Stays false for an empty or all-blank list, so asking for nothing is answered with false.
    bool any = false;
    while (*p != '\0') {
        const Word name = nextWord(p);
        if (name.length == 0) {
            continue;
        }
        any = true;
        // The listing is checked first, so entry points are looked up only for names that are
        // listed. One failing name settles the whole request.
        if (!listContainsWord(list.c_str(), name.start, name.length) ||
            !entryPointsResolve(std::string(name.start, name.length))) {
            return false;
        }
    }
    return any;
}

bool extensionSupported(const char* name) {
    if (name == nullptr || *name == '\0') {
        return false;
    }
    // A name with a blank could never equal a single listed word, so "GL_A GL_B" is refused here;
    // lists belong to extensionsSupported.
    for (const char* c = name; *c != '\0'; ++c) {
        if (isBlank(*c)) {
            return false;
        }
    }
    // Entry points are not resolved here, so this can be true for GL_ARB_multitexture where
    // extensionsSupported says false.
    return listContainsWord(glExtensions(), name, static_cast<unsigned>(std::strlen(name)));
}

}  // namespace glcaps
