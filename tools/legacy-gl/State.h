// What the layer keeps per rendering context: the NV fragment state, matrix
// tracking and the one error the layer raised itself until glGetError takes
// it; and per share group the NV vertex programs' records and the fragment
// programs the layer made for combiner draws.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>

#include "tools/legacy-gl/GlHeaders.h"
#include "tools/legacy-gl/fragment/FragmentState.h"

namespace legacygl {

constexpr int kProgramParameters = 96;
constexpr int kTrackSlots = kProgramParameters / 4;
constexpr int kMaxGeneralCombinersAnswer = 8;

struct NvProgram {
    GLenum target = GL_VERTEX_PROGRAM_NV;
    std::string text;  // as loaded, for glGetProgramStringNV
};

// NV program names live in the share group's name space, as ARB's do: a
// context made to share objects sees the programs another one loaded.
using NvProgramTable = std::map<GLuint, NvProgram>;

// The combiner draws' fragment programs, kept by the state's shape under
// names the layer took from the driver's generator. The application may
// name any positive program, so a name it uses is taken back from the layer
// (claimProgramName) before the application's call reaches the driver, and
// is never taken again.
struct LayerPrograms {
    std::map<std::string, GLuint> byShape;
    std::set<GLuint> names;
    std::set<GLuint> claimed;
};

struct ShareGroup {
    NvProgramTable nvPrograms;
    LayerPrograms layerPrograms;
};

// The records of the current context's share group. A context the layer did
// not see created (by a call it does not wrap) is a group of its own.
ShareGroup& currentGroup();

struct TrackedMatrix {
    GLenum matrix = GL_NONE;
    GLenum transform = GL_IDENTITY_NV;
};

struct ContextState {
    // Made by current() for the context current at that moment.
    ContextState() : group(currentGroup()), nvPrograms(group.nvPrograms) {}
    FragmentState fragment;
    ShareGroup& group;
    NvProgramTable& nvPrograms;
    std::array<TrackedMatrix, kTrackSlots> tracked{};
    bool anyTracked = false;
    // GL_PROGRAM_ERROR_POSITION_NV after an NV load; unset (false) after an
    // ARB load, whose position the driver answers.
    bool nvErrorPositionSet = false;
    GLint nvErrorPosition = -1;
    GLenum pendingError = GL_NO_ERROR;
    // The override in force between a draw's start and end.
    bool overriding = false;
    GLint savedFragmentBinding = 0;
    // GL_COLOR_SUM turned the other way by the layer for the draw under way.
    bool flippedColorSum = false;
};

// The state of the current context (EGL or GLX), made on first use.
ContextState& current();

// Drops the state kept for a context that is being destroyed, and its share
// group's records once no context of the group is left. A context destroyed
// while current on this thread lives on until it is released, so it is
// forgotten at the first call made with another context current.
void forgetContext(void* key);

// The application names program `id` (binds, loads, deletes or edits it):
// the layer gives the name up if it holds it, deleting its own program of
// that name, and will not take it later.
void claimProgramName(GLuint id);

// Whether `id` is one of the layer's programs in the current share group.
bool layerProgramName(GLuint id);

// Raises err unless an error is pending already, as GL does.
void raise(GLenum err);

// Around each draw: tracked matrices into their parameters, and the fragment
// state's program bound in place of fixed-function fragment processing.
void beforeDraw();
void afterDraw();

// Every tracked matrix, transformed, into its four program parameters.
void applyTracking(const ContextState& s);

// The fragment state's dynamic inputs read from GL: which conventional
// target each unit has enabled, whether each shader stage's texture is
// complete, fog.
void refreshFromGl(FragmentState& state);

// glIsEnabled of VERTEX_ATTRIB_ARRAYi_NV, answered from the array it
// aliases; false for any other name.
bool nvArrayEnabled(GLenum array, GLboolean& enabled);

}  // namespace legacygl
