// The fake context's state, its call bookkeeping and the assertion helpers.
#include "tests/fakes/FakeGl.h"
#include "tests/fakes/FakeGlInternal.h"

namespace fakegl {

namespace detail {

// Null until firstState() has run, and from then on the address of the single State.
State* gState = nullptr;

// The function-local static is built on the first call, so the state is usable however the static
// initialisers of other files are ordered.
State& firstState() {
    static State s;
    gState = &s;
    return s;
}

}  // namespace detail

// Assigns a fresh State over the existing object, so gState and references to the State itself
// stay valid. References and iterators into its containers do not.
void reset() {
    state() = State{};
}

namespace detail {

// Errors line up in the order raised, and raising the same one twice queues it twice.
void raise(GLenum error) {
    state().pendingErrors.push_back(error);
}

void countAndRecord(const char* fn, std::initializer_list<double> args, const char* text) {
    State& s = state();
    // The count goes up before the injections are compared, so nth is 1-based: with nth 2 the
    // first call passes and the second raises. Counting goes on while recording is off.
    int n = ++s.callCounts[fn];
    for (const State::ErrorInjection& injection : s.errorInjections) {
        if (injection.nth == n && injection.fn == fn) {
            raise(injection.error);
        }
    }
    if (s.recording) {
        // A null text is stored as an empty string, because std::string cannot be built from null.
        s.calls.push_back(Call{fn, std::vector<double>(args), text != nullptr ? text : ""});
    }
}

}  // namespace detail

// Returns copies, so the result outlives clearCalls(). It sees only calls made while recording was
// on.
std::vector<Call> callsTo(const std::string& fn) {
    std::vector<Call> out;
    for (const Call& call : state().calls) {
        if (call.fn == fn) {
            out.push_back(call);
        }
    }
    return out;
}

// Reads the counters rather than the recorded calls, so it can exceed callsTo(fn).size(). Using
// find() keeps a query from adding an entry.
int countOf(const std::string& fn) {
    auto it = state().callCounts.find(fn);
    return it == state().callCounts.end() ? 0 : it->second;
}

// The search includes from itself, and a negative from starts at 0. With calls A, B, A,
// indexOf("A", 0) gives 0 and indexOf("A", 1) gives 2; to step on, pass the last hit plus one.
int indexOf(const std::string& fn, int from) {
    const std::vector<Call>& calls = state().calls;
    for (size_t i = from < 0 ? 0 : static_cast<size_t>(from); i < calls.size(); ++i) {
        if (calls[i].fn == fn) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<std::string> callNames() {
    std::vector<std::string> out;
    out.reserve(state().calls.size());
    for (const Call& call : state().calls) {
        out.push_back(call.fn);
    }
    return out;
}

// Injections stay in place while the counters restart, so their nth is then counted from this
// point.
void clearCalls() {
    state().calls.clear();
    state().callCounts.clear();
}

// 0 stands for a current context that has no entry in shareGroups.
int currentGroup() {
    const State& s = state();
    auto group = s.shareGroups.find(s.currentContext);
    return group == s.shareGroups.end() ? 0 : group->second;
}

// Deleted programs can remain in the map with their flag set, so the map's size is no substitute
// for this count.
int liveProgramCount() {
    int live = 0;
    for (const auto& entry : state().programs) {
        if (!entry.second.deleted) {
            ++live;
        }
    }
    return live;
}

int liveProgramCount(int group) {
    int live = 0;
    for (const auto& entry : state().programs) {
        if (!entry.second.deleted && entry.second.group == group) {
            ++live;
        }
    }
    return live;
}

// Goes from name to location and from location to value. An empty result means an unknown program,
// an undeclared name or a uniform with no stored value.
std::vector<float> uniformValue(GLhandleARB program, const std::string& name) {
    auto p = state().programs.find(program);
    if (p == state().programs.end()) {
        return {};
    }
    auto location = p->second.uniformLocations.find(name);
    if (location == p->second.uniformLocations.end()) {
        return {};
    }
    auto value = p->second.uniformValues.find(location->second);
    return value == p->second.uniformValues.end() ? std::vector<float>{} : value->second;
}

// The unit must have the form activeTexture holds, since createBoundTexture() files its bindings
// under that value. 0 means nothing is bound there.
GLuint boundTexture(GLenum unit, GLenum target) {
    auto u = state().bindings.find(unit);
    if (u == state().bindings.end()) {
        return 0;
    }
    auto t = u->second.find(target);
    return t == u->second.end() ? 0 : t->second;
}

// Changes the state directly without noteCall(), so tests see no recorded OpenGL calls from it. It
// replaces whatever the active unit had bound to the target.
GLuint createBoundTexture(GLenum target) {
    State& s = state();
    GLuint name = s.nextTexture++;
    s.textures[name].target = target;
    s.textures[name].group = currentGroup();
    s.bindings[s.activeTexture][target] = name;
    return name;
}

void setLight(int index, bool enabled, const float position[4], const float diffuse[4],
              const float specular[4], const float ambient[4], float spotCutoff) {
    Light& light = state().lights[index];
    light.enabled = enabled;
    for (int i = 0; i < 4; ++i) {
        light.position[i] = position[i];
        light.diffuse[i] = diffuse[i];
        light.specular[i] = specular[i];
        light.ambient[i] = ambient[i];
    }
    light.spotCutoff = spotCutoff;
    // The enabled state is kept twice, in the light and in the set of enabled capabilities, and
    // both must agree. Index 2 maps to GL_LIGHT0 + 2, which is GL_LIGHT2.
    if (enabled) {
        state().enabled.insert(GL_LIGHT0 + index);
    } else {
        state().enabled.erase(GL_LIGHT0 + index);
    }
}

}  // namespace fakegl
