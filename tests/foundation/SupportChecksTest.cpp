// The GLSL and Cg support checks and the extension-list queries under them.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <string>

#include "glcaps/ExtensionLoader.h"
#include "glcaps/GlslEntryPoints.h"
#include "glcaps/SupportChecks.h"
#include "tests/fakes/FakeGl.h"
#include "tests/support/NamedCase.h"

namespace {

// Neither check may depend on who made the implementation.
void expectOnlyExtensionStringsRead() {
    // If no glGetString call was recorded, the loop body does not run and the helper passes, so it
    // can also follow a check that stopped early.
    for (const fakegl::Call& call : fakegl::callsTo("glGetString")) {
        // Guards the index on the next line; a failed ASSERT leaves this helper only, not the test
        // that called it.
        ASSERT_FALSE(call.args.empty());
        // The fake records call arguments as doubles, so the enum is converted before the
        // comparison.
        EXPECT_EQ(call.args[0], static_cast<double>(GL_EXTENSIONS));
    }
}

// ---- GLSL ---------------------------------------------------------------------

struct GlslCase {
    const char* name;
    std::string extensions;
    // False makes the test clear the current context before the check; the extension string stays
    // set, so only the context can cause the refusal.
    bool context;
    bool expected;
};

TQS_NAMED_CASE(GlslCase)

class GlslSupport : public ::testing::TestWithParam<GlslCase> {
  protected:
    void SetUp() override {
        fakegl::reset();
        // The loaded flag of the entry-point table is a global outside the fake's state, so it has
        // its own reset. Without it, a table loaded by an earlier test could break the expectation
        // that the flag is still 0.
        fakegl::resetGlslEntryPoints();
    }
};

// Sets up the fake from the case, asks once, and then looks at the recorded calls to see how the
// answer was reached.
TEST_P(GlslSupport, FollowsTheSubstringRule) {
    const GlslCase& c = GetParam();
    fakegl::state().extensions = c.extensions;
    if (!c.context) {
        fakegl::state().currentContext = nullptr;
    }
    // The check looks at names only: no entry point is resolved (the table
    // stays empty) and none is needed.
    fakegl::state().withheldProcs = {"glAttachObjectARB", "glActiveTexture"};

    // The two withheld entry points must not change this answer: the AllFour case expects true
    // although they cannot be resolved.
    EXPECT_EQ(glcaps::glslSupported(), c.expected);

    EXPECT_EQ(fakegl::countOf("getProcAddress"), 0);
    EXPECT_EQ(glcaps::gGlslEntryPointsLoaded, 0);
    expectOnlyExtensionStringsRead();
}

// The two literals are joined by the compiler; the blank at the end of the first one keeps the
// third and fourth names apart.
const char kAllFour[] =
    "GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader "
    "GL_ARB_shading_language_100";

// Taking away one of the four names turns the answer to false, while their order and their
// neighbours do not matter. Because the rule searches for substrings, XGL_ARB_shader_objects_v2
// counts as GL_ARB_shader_objects, and the case made only of such longer names expects true. The
// Cg check below treats longer names differently.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlslSupport,
    ::testing::Values(
        GlslCase{"AllFour", kAllFour, true, true},
        GlslCase{"AllFourAmongOthers",
                 "GL_EXT_texture3D GL_ARB_shading_language_100 GL_ARB_fragment_shader "
                 "GL_ARB_vertex_shader GL_ARB_shader_objects GL_ARB_multitexture",
                 true, true},
        GlslCase{"NoShaderObjects",
                 "GL_ARB_vertex_shader GL_ARB_fragment_shader GL_ARB_shading_language_100", true,
                 false},
        GlslCase{"NoVertexShader",
                 "GL_ARB_shader_objects GL_ARB_fragment_shader GL_ARB_shading_language_100", true,
                 false},
        GlslCase{"NoFragmentShader",
                 "GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_shading_language_100", true,
                 false},
        GlslCase{"NoShadingLanguage",
                 "GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader", true, false},
        GlslCase{"NamesOnlyInsideLongerNames",
                 "XGL_ARB_shader_objects_v2 GL_ARB_vertex_shader_tessellator "
                 "MY_GL_ARB_fragment_shader GL_ARB_shading_language_100x",
                 true, true},
        GlslCase{"EmptyString", "", true, false}, GlslCase{"NoContext", kAllFour, false, false}),
    tqs::test::CaseName());

// ---- Cg -----------------------------------------------------------------------

struct CgCase {
    const char* name;
    std::string extensions;
    // Kept apart from the OpenGL string because the two parts of the Cg check differ here:
    // multitexture may be listed in this string, a vertex program may not.
    std::string windowSystemExtensions;
    // Entry points the fake refuses to hand out, although the extension they belong to is still
    // listed.
    std::set<std::string> withheld;
    bool context;
    bool expected;
    bool vertexProgramQueried;  // whether any single-name query may be made
};

TQS_NAMED_CASE(CgCase)

class CgSupport : public ::testing::TestWithParam<CgCase> {
  protected:
    // The Cg cases overwrite parts of the fake's state, including its context and withheld names,
    // so each one must start from a fresh state.
    void SetUp() override { fakegl::reset(); }
};

// The check has two stages: first the combiners and multitexture are initialised as a list, names
// and entry points together, and then a vertex program extension is looked up by its single name.
// A failure in the first stage must end the check before the second begins.
TEST_P(CgSupport, NeedsCombinersMultitextureAndAVertexProgram) {
    const CgCase& c = GetParam();
    fakegl::State& s = fakegl::state();
    s.extensions = c.extensions;
    s.windowSystemExtensions = c.windowSystemExtensions;
    s.withheldProcs = c.withheld;
    if (!c.context) {
        s.currentContext = nullptr;
    }

    EXPECT_EQ(glcaps::cgSupported(), c.expected);

    // The list initialisation reads GL_EXTENSIONS once; every single-name
    // query reads it again.
    if (!c.vertexProgramQueried && c.context) {
        // One read means the check stopped after the list initialisation. For NoCombiners, a
        // second read would show that it went on to ask about vertex programs although the answer
        // was already settled. The NoContext case is left out by the condition above, so its
        // number of reads is not fixed.
        EXPECT_EQ(fakegl::countOf("glGetString"), 1);
    }
    expectOnlyExtensionStringsRead();
}

// Has no blank at the end, so the cases that append a vertex program name start it with one;
// otherwise it would run into GL_ARB_multitexture and neither word would be found.
const char kCombinersAndMultitexture[] = "GL_NV_register_combiners GL_ARB_multitexture";

// Either the ARB or the NV vertex program is enough, but names must match as whole words:
// GL_NV_vertex_program2 does not stand in for GL_NV_vertex_program, nor GL_NV_register_combiners2
// for the combiners. A single withheld entry point fails the check even with its extension listed.
// GL_ARB_multitexture found only in the window-system string is accepted, whereas vertex programs
// found only there are not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CgSupport,
    ::testing::Values(CgCase{"ArbVertexProgram",
                             std::string(kCombinersAndMultitexture) + " GL_ARB_vertex_program",
                             "",
                             {},
                             true,
                             true,
                             true},
                      CgCase{"NvVertexProgramOnly",
                             std::string(kCombinersAndMultitexture) + " GL_NV_vertex_program",
                             "",
                             {},
                             true,
                             true,
                             true},
                      CgCase{"NvVertexProgram2Only",
                             std::string(kCombinersAndMultitexture) + " GL_NV_vertex_program2",
                             "",
                             {},
                             true,
                             false,
                             true},
                      CgCase{
                          "NoVertexProgram", kCombinersAndMultitexture, "", {}, true, false, true},
                      CgCase{"NoCombiners",
                             "GL_ARB_multitexture GL_ARB_vertex_program GL_NV_vertex_program",
                             "",
                             {},
                             true,
                             false,
                             false},
                      CgCase{"CombinersOnlyAsPrefix",
                             "GL_NV_register_combiners2 GL_ARB_multitexture GL_ARB_vertex_program",
                             "",
                             {},
                             true,
                             false,
                             false},
                      CgCase{"NoMultitexture",
                             "GL_NV_register_combiners GL_ARB_vertex_program GL_NV_vertex_program",
                             "",
                             {},
                             true,
                             false,
                             false},
                      CgCase{"CombinerEntryPointWithheld",
                             std::string(kCombinersAndMultitexture) + " GL_ARB_vertex_program",
                             "",
                             {"glFinalCombinerInputNV"},
                             true,
                             false,
                             false},
                      CgCase{"MultitextureEntryPointWithheld",
                             std::string(kCombinersAndMultitexture) + " GL_ARB_vertex_program",
                             "",
                             {"glMultiTexCoord4svARB"},
                             true,
                             false,
                             false},
                      CgCase{"MultitextureOnlyInWindowSystemString",
                             "GL_NV_register_combiners GL_ARB_vertex_program",
                             "WGL_ARB_extensions_string GL_ARB_multitexture",
                             {},
                             true,
                             true,
                             true},
                      CgCase{"VertexProgramOnlyInWindowSystemString",
                             kCombinersAndMultitexture,
                             "GL_ARB_vertex_program GL_NV_vertex_program",
                             {},
                             true,
                             false,
                             true},
                      CgCase{"NoContext",
                             std::string(kCombinersAndMultitexture) + " GL_ARB_vertex_program",
                             "",
                             {},
                             false,
                             false,
                             false}),
    tqs::test::CaseName());

// The list initialisation proves every entry point of both extensions.
TEST(CgSupportLookups, ResolvesAllFortySevenEntryPoints) {
    // Starts with an empty call record, so the lookups collected below come from this one check.
    fakegl::reset();
    fakegl::state().extensions = std::string(kCombinersAndMultitexture) + " GL_ARB_vertex_program";
    EXPECT_TRUE(glcaps::cgSupported());
    // A set, so that an entry point looked up more than once still counts once.
    std::set<std::string> names;
    for (const fakegl::Call& call : fakegl::callsTo("getProcAddress")) {
        names.insert(call.text);
    }
    // The sum keeps the two extensions apart: 13 entry points for the register combiners and 34
    // for multitexture, 47 in total.
    EXPECT_EQ(names.size(), 13u + 34u);
    // The total alone could be reached with wrong names, so one combiner name and two multitexture
    // names are checked as samples.
    EXPECT_EQ(names.count("glCombinerParameterfvNV"), 1u);
    EXPECT_EQ(names.count("glClientActiveTextureARB"), 1u);
    EXPECT_EQ(names.count("glMultiTexCoord4svARB"), 1u);
    EXPECT_EQ(fakegl::state().unusedEntryPointCalls, 0);  // resolved, never called
}

// ---- list queries -----------------------------------------------------------

struct WordCase {
    const char* name;
    const char* list;
    const char* word;
    // How many characters of word take part in the comparison; it may be smaller than the length
    // of the string.
    unsigned length;
    bool expected;
};

TQS_NAMED_CASE(WordCase)

class ListContainsWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(ListContainsWord, MatchesWholeBlankSeparatedWords) {
    const WordCase& c = GetParam();
    // The length is passed on as the case gives it and not measured here, which is what lets a
    // case cut a word short or pass zero.
    EXPECT_EQ(glcaps::listContainsWord(c.list, c.word, c.length), c.expected);
}

// Blanks, tabs, newlines and carriage returns all separate words, also in runs and at either end.
// A match must fill the whole word: GL_A is found neither in GL_AB nor in XGL_A. With length 4,
// the query GL_AXYZ is compared as GL_A and is found. A null list, an empty list and a zero length
// answer false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListContainsWord,
    ::testing::Values(WordCase{"Middle", "GL_A GL_B GL_C", "GL_B", 4, true},
                      WordCase{"First", "GL_A GL_B", "GL_A", 4, true},
                      WordCase{"Last", "GL_A GL_B", "GL_B", 4, true},
                      WordCase{"TabSeparated", "GL_A\tGL_B\tGL_C", "GL_B", 4, true},
                      WordCase{"NewlineSeparated", "GL_A\nGL_B\n", "GL_B", 4, true},
                      WordCase{"CarriageReturn", "GL_A\r\nGL_B", "GL_A", 4, true},
                      WordCase{"RunsOfBlanks", "  \t GL_A \n\n GL_B  ", "GL_B", 4, true},
                      WordCase{"PrefixOfAWord", "GL_AB GL_C", "GL_A", 4, false},
                      WordCase{"SuffixOfAWord", "XGL_A GL_C", "GL_A", 4, false},
                      WordCase{"WordLongerThanAny", "GL_A", "GL_AB", 5, false},
                      WordCase{"LengthCutsTheWord", "GL_A GL_B", "GL_AXYZ", 4, true},
                      WordCase{"EmptyList", "", "GL_A", 4, false},
                      WordCase{"NullList", nullptr, "GL_A", 4, false},
                      WordCase{"ZeroLength", "GL_A", "GL_A", 0, false}),
    tqs::test::CaseName());

struct NameCase {
    const char* name;
    // May be null or empty; both must answer false.
    const char* query;
    bool expected;
};

TQS_NAMED_CASE(NameCase)

class ExtensionSupported : public ::testing::TestWithParam<NameCase> {
  protected:
    void SetUp() override {
        fakegl::reset();
        // GL_B_long is listed and GL_B is not, so a query for GL_B tells a whole-word match from a
        // prefix match.
        fakegl::state().extensions = "GL_A GL_B_long";
        // Filled so that the WindowSystemOnly case can show that a single-name query ignores this
        // string.
        fakegl::state().windowSystemExtensions = "WGL_ONLY";
    }
};

TEST_P(ExtensionSupported, AsksTheGlStringForOneWholeName) {
    EXPECT_EQ(glcaps::extensionSupported(GetParam().query), GetParam().expected);
}

// The query is taken as one word, unlike the list query tested below. A blank inside or after it
// can therefore never match: "GL_A GL_B_long" is false although both names are listed, and so is
// "GL_A ".
INSTANTIATE_TEST_SUITE_P(Cases, ExtensionSupported,
                         ::testing::Values(NameCase{"Listed", "GL_A", true},
                                           NameCase{"Prefix", "GL_B", false},
                                           NameCase{"WindowSystemOnly", "WGL_ONLY", false},
                                           NameCase{"Empty", "", false},
                                           NameCase{"Null", nullptr, false},
                                           NameCase{"TwoNames", "GL_A GL_B_long", false},
                                           NameCase{"TrailingBlank", "GL_A ", false}),
                         tqs::test::CaseName());

TEST(ExtensionsSupported, EveryNameMustBeListed) {
    fakegl::reset();
    fakegl::state().extensions = "GL_A GL_B";
    fakegl::state().windowSystemExtensions = "WGL_C";
    EXPECT_TRUE(glcaps::extensionsSupported("GL_A GL_B"));
    // The first name comes from the OpenGL string and the second from the window-system string, so
    // the two are searched together. The tab separates the names and the trailing newline adds no
    // empty name that would fail.
    EXPECT_TRUE(glcaps::extensionsSupported("GL_A\tWGL_C\n"));
    EXPECT_FALSE(glcaps::extensionsSupported("GL_A GL_D"));
    // GL_BX begins with the listed GL_B, but a listed prefix is not enough.
    EXPECT_FALSE(glcaps::extensionsSupported("GL_A GL_BX"));
    // The extension strings stay as they were, so the name that was found a moment ago is now
    // refused for want of a context alone.
    fakegl::state().currentContext = nullptr;
    EXPECT_FALSE(glcaps::extensionsSupported("GL_A"));
}

}  // namespace
