// NV_vertex_program (1.0 and 1.1) text turned into ARB_vertex_program text,
// one instruction to one (RCC, which ARB lacks, to a short sequence).
//
// Program parameters c[0..95] are shared by every NV program, so the ARB text
// reads them as program.env[0..95]; vertex attribute registers become the
// conventional attributes they alias (v[OPOS] vertex.position, v[NRML]
// vertex.normal, v[TEX0] vertex.texcoord[0] ...), the others generic
// attributes.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace legacygl {

struct VertexProgramTranslation {
    bool ok = false;
    std::string text;  // "!!ARBvp1.0" ... "END" when ok
    // Byte offset of the offending statement in the NV text when not ok,
    // -1 when ok.
    int errorPosition = -1;
    std::string error;
    // (offset in text, offset in the NV text) where each statement starts.
    std::vector<std::pair<int, int>> statementStarts;

    // The NV offset of the statement whose ARB text holds arbOffset, for a
    // program the driver refused after translation.
    int nvOffsetFor(int arbOffset) const;
};

VertexProgramTranslation translateVertexProgram(const std::string& nvText);

}  // namespace legacygl
