// Table cases for parametrised tests. Each case struct carries a `name`
// (letters, digits and underscores: it becomes part of the test's name), and
// both the test list and a failure message show that name instead of the
// bytes of the struct:
//
//   struct SizeCase { const char* name; int width; int height; };
//   TQS_NAMED_CASE(SizeCase)
//   INSTANTIATE_TEST_SUITE_P(Sizes, SizeTest, testing::ValuesIn(kSizes), tqs::test::CaseName());
//
// A case whose name follows from its values declares, before the macro,
//   std::string caseName(const WordCase& c);
// in its own namespace instead of carrying a `name`. A suite that combines
// tables (testing::Combine) is named after each of its cases in order, joined
// by underscores.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

namespace tqs::test {

template <typename Case>
std::string caseName(const Case& c) {
    return std::string(c.name);
}

template <typename... Cases>
std::string caseName(const std::tuple<Cases...>& cases) {
    std::string joined;
    bool first = true;
    std::apply(
        [&](const Cases&... each) {
            ((joined += (first ? "" : "_") + caseName(each), first = false), ...);
        },
        cases);
    return joined;
}

// The name generator for INSTANTIATE_TEST_SUITE_P.
struct CaseName {
    template <typename Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const {
        return caseName(info.param);
    }
};

}  // namespace tqs::test

// Prints a case as its name. Put it right after the case struct, in the
// struct's own namespace, so that GoogleTest finds it.
#define TQS_NAMED_CASE(Case)                                                         \
    [[maybe_unused]] inline void PrintTo(const Case& namedCase, std::ostream* out) { \
        using ::tqs::test::caseName;                                                 \
        *out << caseName(namedCase);                                                 \
    }
