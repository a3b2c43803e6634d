/*
 * Checks that two callables have the same effect on the fakes by turning what each did into lines
 * of text and comparing the lists entry by entry. firstCallDifference compares the call logs plus
 * the uniform values left in the programs, while firstValueDifference compares only the values one
 * program holds. Both work on the fakes' global state and run the library first, then the ideal,
 * with the uniform values emptied in between so that the ideal cannot pass on values the library
 * sent.
 */
#include "bench/fake/SameCalls.h"

#include <sstream>
#include <vector>

#include "tests/fakes/FakeGl.h"
#include "tests/fakes/cgrt/CgStandIn.h"

namespace bench {

namespace {

// One line per call: OpenGL calls with their arguments, Cg calls with their
// subject and values, and after them every uniform value the programs hold.
std::vector<std::string> recordedRun(const std::function<void()>& run) {
    fakegl::State& s = fakegl::state();
    const bool bare = s.bare;
    s.bare = false;
    s.recording = true;
    cgstandin::setBare(false);
    s.calls.clear();
    cgstandin::clearCalls();
    run();
    std::vector<std::string> lines;
    for (const fakegl::Call& call : s.calls) {
        std::ostringstream line;
        line << call.fn << "(";
        // A stream prints six significant digits by default, so smaller differences do not show.
        for (double a : call.args) {
            line << a << ",";
        }
        line << call.text << ")";
        lines.push_back(line.str());
    }
    for (const cgstandin::CallRecord& call : cgstandin::calls()) {
        std::ostringstream line;
        line << call.fn << "[" << call.subject << "](";
        for (float v : call.values) {
            line << v << ",";
        }
        line << ")";
        lines.push_back(line.str());
    }
    for (const auto& program : s.programs) {
        for (const auto& value : program.second.uniformValues) {
            std::ostringstream line;
            line << "program " << program.first << " location " << value.first << " =";
            for (float v : value.second) {
                line << " " << v;
            }
            lines.push_back(line.str());
        }
    }
    s.recording = false;
    s.bare = bare;
    cgstandin::setBare(bare);
    s.calls.clear();
    cgstandin::clearCalls();
    return lines;
}

std::vector<std::string> heldValues(unsigned program) {
    std::vector<std::string> lines;
    // Entries are later compared by position, so both runs must list the locations in the same
    // order.
    for (const auto& value : fakegl::state().programs[program].uniformValues) {
        std::ostringstream line;
        line << "location " << value.first << " =";
        for (float v : value.second) {
            line << " " << v;
        }
        lines.push_back(line.str());
    }
    return lines;
}

// Runs f with the fake keeping values (not bare), recording off.
void keepingValues(const std::function<void()>& f) {
    fakegl::State& s = fakegl::state();
    const bool bare = s.bare;
    s.bare = false;
    f();
    s.bare = bare;
    s.calls.clear();
}

}  // namespace

std::string firstValueDifference(unsigned program, const std::function<void()>& library,
                                 const std::function<void()>& ideal) {
    // The program is not emptied first: the library leaves out unchanged uniforms, so the values
    // from its earlier begin must still be there.
    keepingValues(library);
    const std::vector<std::string> a = heldValues(program);
    fakegl::state().programs[program].uniformValues.clear();
    keepingValues(ideal);
    const std::vector<std::string> b = heldValues(program);
    // Two empty lists would otherwise count as equal and prove nothing.
    if (a.empty()) {
        return "no program holds a value";
    }
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return "entry " + std::to_string(i) + ": library " + a[i] + ", ideal " + b[i];
        }
    }
    // Reached when the shorter list matches the start of the longer: 22 values against the first
    // 21 of them gives "library 22 values, ideal 21".
    if (a.size() != b.size()) {
        return "library " + std::to_string(a.size()) + " values, ideal " + std::to_string(b.size());
    }
    return "";
}

std::string firstCallDifference(const std::function<void()>& library,
                                const std::function<void()>& ideal) {
    // Uniform values left by earlier draws would hide a missing upload.
    for (auto& program : fakegl::state().programs) {
        program.second.uniformValues.clear();
    }
    const std::vector<std::string> a = recordedRun(library);
    for (auto& program : fakegl::state().programs) {
        program.second.uniformValues.clear();
    }
    const std::vector<std::string> b = recordedRun(ideal);
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return "entry " + std::to_string(i) + ": library " + a[i] + ", ideal " + b[i];
        }
    }
    if (a.size() != b.size()) {
        return "library " + std::to_string(a.size()) + " entries, ideal " +
               std::to_string(b.size());
    }
    if (a.empty()) {
        return "nothing was recorded";
    }
    return "";
}

}  // namespace bench
