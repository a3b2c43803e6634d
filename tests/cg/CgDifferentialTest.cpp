// The stand-in held against the Cg Toolkit's own runtime: both answer the
// same table of calls (CgRuntimeProbe.cpp, one process each), and every
// answer must agree but for the differences named here, each with the reason
// it stays. A named difference that no longer shows is an error too, so that
// the list stays true.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Transcript {
    int status = -1;
    std::vector<std::string> labels;  // in the order asked
    std::map<std::string, std::string> answers;
    std::string text;
};

Transcript run(const std::string& probe) {
    Transcript out;
    const std::string command =
        "'" + probe + "' '" + TQS_CG_DATA_SOURCE_DIR + "' '" + TQS_CG_FIXTURE_DIR + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[512];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.text.append(buffer, n);
    }
    const int raw = ::pclose(pipe);
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream lines(out.text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            out.labels.push_back(line.substr(0, tab));
            out.answers[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
    return out;
}

struct NamedDifference {
    const char* label;
    const char* why;
};

// Where the stand-in answers otherwise, and why it stays so.
const NamedDifference kDifferences[] = {
    {"compile program beyond fp20",
     "the stand-in is no compiler: fp20's limits (no branches, four texture-shader stages, the "
     "combiners) are the real compiler's; the shipped programs are held against cgc by "
     "cg_program_tests and against libCg here"},
    {"enable texture on sampler2D",
     "the real binding enables a texture unit of the fp20 profile, which needs an OpenGL driver "
     "with NV_texture_shader and NV_register_combiners (none here: it answers 3, the profile is "
     "not supported); the stand-in, which calls no OpenGL, lets the Cg unit tests on the fake "
     "OpenGL draw"},
};

// Not in the table at all: cgGLSetStateMatrixParameter on a float4x4 reads
// the matrix from OpenGL and crashes the real binding without a current
// context; the stand-in records which matrix was asked for and leaves the
// value (see the stand-in's tests).

const NamedDifference* namedDifference(const std::string& label) {
    for (const NamedDifference& d : kDifferences) {
        if (label == d.label) {
            return &d;
        }
    }
    return nullptr;
}

class CgRuntimeDifferential : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        real = new Transcript(run(TQS_CG_PROBE_REAL));
        standIn = new Transcript(run(TQS_CG_PROBE_STANDIN));
    }
    static void TearDownTestSuite() {
        delete real;
        delete standIn;
    }
    static Transcript* real;
    static Transcript* standIn;
};

Transcript* CgRuntimeDifferential::real = nullptr;
Transcript* CgRuntimeDifferential::standIn = nullptr;

TEST_F(CgRuntimeDifferential, BothRuntimesAnswerTheWholeTable) {
    EXPECT_EQ(real->status, 0) << real->text;
    EXPECT_EQ(standIn->status, 0) << standIn->text;
    EXPECT_EQ(real->labels, standIn->labels);
    EXPECT_GE(real->labels.size(), 40u) << real->text;
}

TEST_F(CgRuntimeDifferential, TheStandInAnswersAsTheRealRuntimeButForTheNamedDifferences) {
    for (const std::string& label : real->labels) {
        const std::string& expected = real->answers[label];
        const std::string& actual = standIn->answers[label];
        const NamedDifference* named = namedDifference(label);
        if (named == nullptr) {
            EXPECT_EQ(actual, expected) << label;
        } else {
            EXPECT_NE(actual, expected) << label << ": named as a difference (" << named->why
                                        << "), but both now answer alike";
        }
    }
}

// The table's own premises, on the real runtime: were these not so, an
// agreement would prove little.
TEST_F(CgRuntimeDifferential, TheRealRuntimeRefusesWhatTheTableCallsBroken) {
    const std::map<std::string, std::string> expected = {
        {"compile kv_Bumpp.cg fp20", "program, 0 No error has occurred."},
        {"compile syntax error", "none, 1 The compile returned an error."},
        {"compile sampler in vp20", "none, 1 The compile returned an error."},
        {"compile missing file", "none, 12 The file could not be read."},
        {"compile program beyond fp20", "none, 1 The compile returned an error."},
        {"state matrix on float4", "9 The parameter is not of matrix type."},
        {"then 1f on the float4", "4: 9 2 3 4, 0 No error has occurred."},
        {"4f on SpecularScale", "4: 0.5 0.6 0.7 0.8, 0 No error has occurred."},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(real->answers[e.first], e.second) << e.first;
    }
}

}  // namespace
