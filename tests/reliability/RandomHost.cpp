/*
 * Drives the library's shader objects through a random sequence of host actions over a fake OpenGL
 * driver and a fake Cg runtime, and stops at the first broken promise. run resets the fakes, makes
 * one to three objects, then repeats step, which makes an object, changes the driver's state or
 * calls one operation. Decisions are drawn from the shared Entropy, so adding or reordering a draw
 * changes what a given seed or fuzzer input does from there on. A complaint travels through
 * problem_, which ends the run once set, and recent_ supplies the last steps for the report.
 */
#include "tests/reliability/RandomHost.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>

#include "cg/CgTexBumpShader.h"
#include "glcaps/GlHeaders.h"
#include "glcaps/GlslEntryPoints.h"
#include "glsl/GlslTexEnvShader.h"
#include "plugin/Factory.h"
#include "tests/fakes/FakeGl.h"
#include "tests/fakes/cgrt/CgStandIn.h"
#include "tests/reliability/HostOperations.h"
#include "tests/support/RawSlots.h"

namespace reliability {
namespace {

using fakegl::State;
using fakegl::state;

// The three rendering contexts of the host's viewers.
const platform::ContextHandle kContexts[3] = {reinterpret_cast<const void*>(0x1000),
                                              reinterpret_cast<const void*>(0x5000),
                                              reinterpret_cast<const void*>(0x6000)};
const void* const kDrawable = reinterpret_cast<const void*>(0x2000);

// makeObject destroys at once what it builds beyond this number, so building and destroying go on
// when the list is full.
constexpr size_t kMaxObjects = 6;
constexpr size_t kRecentSteps = 25;

const char* const kFullExtensions =
    "GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader "
    "GL_ARB_shading_language_100 GL_ARB_multitexture GL_NV_register_combiners "
    "GL_ARB_vertex_program";

// Functions of the fake driver that an injected error can hit.
const char* const kInjectable[] = {
    "glUseProgramObjectARB",
    "glUniform4fvARB",
    "glUniform1fARB",
    "glUniform1iARB",
    "glUniform3fvARB",
    "glUniform1fvARB",
    "glGetUniformLocationARB",
    "glLinkProgramARB",
    "glAttachObjectARB",
    "glShaderSourceARB",
    "glCompileShaderARB",
    "glCreateProgramObjectARB",
    "glCreateShaderObjectARB",
    "glDeleteObjectARB",
    "glGetObjectParameterivARB",
    "glTexParameteri",
    "glBindTexture",
    "glActiveTexture",
    "glGetLightfv",
    "glGetFloatv",
    "glIsEnabled",
    "glIsTexture",
    "glGetIntegerv",
    "glGetBooleanv",
    "glBlendFunc",
    "glDisable",
    "glEnable",
    "glGetString",
};

const GLenum kErrors[] = {GL_INVALID_ENUM, GL_INVALID_VALUE, GL_INVALID_OPERATION, GL_OUT_OF_MEMORY,
                          GL_STACK_OVERFLOW};

// Zero and GL_ONE_MINUS_SRC_ALPHA count as leaving the blend function alone; for them
// checkAfterStep skips its test of the blend state after suspend.
bool changesBlend(uint32_t factor) {
    return factor != 0 && factor != GL_ONE_MINUS_SRC_ALPHA;
}

// The concrete class is chosen by the recorded backend alone, so a HostObject with the wrong
// backend would be deleted as the wrong type.
void destroy(const HostObject& o) {
    if (o.backend == Backend::Cg) {
        delete static_cast<CgTexBumpShader*>(o.object);
    } else {
        delete static_cast<GlslTexEnvShader*>(o.object);
    }
}

// The programs one GLSL object uses: its sets'.
int heldPrograms(const GlslShaderObject& glsl) {
    return glsl.owner.programsHeld();
}

// Two per set (a set gives its pair back before it is built again).
constexpr int kMaxProgramsPerGlslObject = 2 * kProgramSetCount;

const char* backendName(Backend b) {
    return b == Backend::Cg ? "Cg" : "GLSL";
}

}  // namespace

// The order matters: makeObject hands out services_[0], the one that loads all, and
// changeEnvironment draws an index from 0 to 2, with 3 for no service.
RandomHost::RandomHost(Entropy& entropy) : entropy_(entropy) {
    using Mood = RandomTextureService::Mood;
    services_[0] = std::make_unique<RandomTextureService>(Mood::LoadsAll, entropy_);
    services_[1] = std::make_unique<RandomTextureService>(Mood::LoadsNothing, entropy_);
    services_[2] = std::make_unique<RandomTextureService>(Mood::Erratic, entropy_);
}

// Objects go first, while the services they point to still exist; members such as services_ are
// destroyed only after this body ends.
RandomHost::~RandomHost() {
    for (const HostObject& o : objects_) {
        destroy(o);
    }
}

// One draw in three gives a listed edge value, one a raw bit pattern and one an ordinary number.
float RandomHost::anyFloat() {
    const float shapes[] = {0.0f,
                            -0.0f,
                            1.0f,
                            -1.0f,
                            0.5f,
                            0.25f,
                            128.0f,
                            255.0f,
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            1e30f,
                            -1e-30f};
    switch (entropy_.below(3)) {
        case 0:
            return entropy_.pick(shapes);
        case 1: {
            // Any bit pattern at all, signalling NaNs included.
            const uint32_t bits = entropy_.next();
            // Copying the bytes keeps the pattern: 0x3F800000 becomes 1.0f, where a cast would
            // convert the integer's value to 1065353216.0f.
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        default:
            // Steps of 0.001 from -1 to 1: a draw of 0 gives -1, 1500 gives 0.5 and 2000 gives 1.
            return static_cast<float>(entropy_.below(2001)) / 1000.0f - 1.0f;
    }
}

uint32_t RandomHost::anyColor() {
    const uint32_t shapes[] = {0x00000000u, 0xFFFFFFFFu, 0x00FFFFFFu, 0xFF000000u,
                               0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF0000FFu,
                               0x00808080u, 0x80000000u, 0x00FF8000u, 0x7F7F7F7Fu};
    return entropy_.percent(70) ? entropy_.pick(shapes) : entropy_.next();
}

uint32_t RandomHost::anyWord() {
    // 0x100 is nonzero with a zero low byte, so code that reads only a byte of the word sees
    // something else than code that tests all of it.
    const uint32_t shapes[] = {0u, 1u, 2u, 0xFFu, 0x100u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    return entropy_.percent(60) ? entropy_.pick(shapes) : entropy_.next();
}

uint32_t RandomHost::anyBlendFactor() {
    // GL_ZERO is 0 too, so zero takes two of the ten places.
    const uint32_t factors[] = {0u,           GL_ONE,       GL_ZERO,      GL_ONE_MINUS_SRC_ALPHA,
                                GL_SRC_ALPHA, GL_DST_COLOR, GL_SRC_COLOR, 0xFFFFFFFFu,
                                0x8000u,      0x0308u};
    return entropy_.percent(80) ? entropy_.pick(factors) : entropy_.next();
}

// Returns null in 15% of calls, otherwise a pointer to matrix_, which the next non-null answer
// overwrites; a caller that needs two matrices at once must copy the first.
const float* RandomHost::anyMatrix() {
    if (entropy_.percent(15)) {
        return nullptr;
    }
    for (int i = 0; i < 16; ++i) {
        // Starts from the identity, whose ones sit at 0, 5, 10 and 15, and replaces about 40% of
        // the elements with anyFloat, so NaN and infinity turn up among plausible values.
        matrix_[i] = entropy_.percent(40) ? anyFloat() : (i % 5 == 0 ? 1.0f : 0.0f);
    }
    return matrix_;
}

const DirectoryChoice& RandomHost::anyDirectory() {
    const std::vector<DirectoryChoice>& all = HostData::instance().directories();
    if (entropy_.percent(50)) {
        return all.front();  // the good set
    }
    // The good set is in this draw as well, so it comes up in somewhat more than half of the
    // calls.
    return all[entropy_.below(static_cast<uint32_t>(all.size()))];
}

// Makes a circular, doubly linked list of zero to three elements around a sentinel that is not
// counted.
HostList RandomHost::anyList() {
    // Built on the heap the library frees with, as the host's runtime does.
    auto* sentinel = static_cast<HostListNode*>(std::malloc(sizeof(HostListNode)));
    // A sentinel linked to itself is the empty list, and lets the loop below append the first
    // element without a special case.
    sentinel->next = sentinel;
    sentinel->prev = sentinel;
    const uint32_t count = entropy_.below(4);
    for (uint32_t i = 0; i < count; ++i) {
        // Elements carry payload after the links.
        auto* node = static_cast<HostListNode*>(std::malloc(sizeof(HostListNode) + 8));
        // Appends before the sentinel. The old last node must be read from sentinel->prev before
        // that link is overwritten: with A in the list, B gets prev A and next sentinel, then A's
        // next and the sentinel's prev become B.
        node->prev = sentinel->prev;
        node->next = sentinel;
        sentinel->prev->next = node;
        sentinel->prev = node;
    }
    return HostList{entropy_.next(), sentinel, count};
}

int RandomHost::objectCount(Backend backend) const {
    int n = 0;
    for (const HostObject& o : objects_) {
        n += o.backend == backend ? 1 : 0;
    }
    return n;
}

// The programs the GLSL objects share: used, idle (kept for taking again),
// waiting to be deleted in their own context, and forgotten on purpose.
int RandomHost::programsHeldByGlslObjects() const {
    const GlslShareGroupOwner::Registry& registry = GlslShareGroupOwner::registry();
    return registry.usedCount() + registry.idleCount() + registry.pendingCount() +
           static_cast<int>(registry.forgotten());
}

// checkAfterStep reads lastAnswer_ after operation 4, so that operation's answer has to be
// reported here during the call. The outcome arrays hold Cg at index 0 and GLSL at 1, chosen by
// current_, which callOperation sets beforehand.
void RandomHost::noteAnswer(int operation, bool answer) {
    lastAnswer_ = answer;
    const int b = current_ == Backend::Cg ? 0 : 1;
    if (answer && operation == 3) {
        ++outcomes_.initializeTrue[b];
    } else if (answer && operation == 4) {
        ++outcomes_.beginTrue[b];
    }
}

void RandomHost::note(std::string line) {
    // The number comes from stepNumber_, so several lines noted within one step share it.
    recent_.push_back(std::to_string(stepNumber_) + ": " + line);
    if (recent_.size() > kRecentSteps) {
        recent_.pop_front();
    }
}

void RandomHost::setUpDriver() {
    // The programs of an earlier run went with its fake driver; no object
    // of this run exists yet.
    GlslShareGroupOwner::registry().forgetAll();
    fakegl::reset();
    fakegl::resetGlslEntryPoints();
    cgstandin::reset();
    state().recording = false;
    state().extensions = kFullExtensions;
    state().currentContext = kContexts[0];
    state().currentDrawable = kDrawable;
    if (entropy_.percent(15)) {
        const char* name =
            glcaps::kGlslEntryPointNames[entropy_.below(glcaps::kGlslEntryPointCount)];
        // The name stays withheld until changeEnvironment clears the whole set.
        state().withheldProcs.insert(name);
        note(std::string("driver withholds ") + name);
    }
}

// Returns "" when no promise broke, otherwise the complaint followed by the steps that led to it.
// problem_ is not cleared here, so a host that has already failed takes no further steps.
std::string RandomHost::run(int steps) {
    setUpDriver();
    const int first = 1 + static_cast<int>(entropy_.below(3));
    for (int i = 0; i < first && problem_.empty(); ++i) {
        makeObject();
    }
    // A finite source ends the run early. Exhaustion is tested only between steps, so a step that
    // runs out of bytes midway completes on the zeros ByteEntropy then gives.
    for (stepNumber_ = 1; stepNumber_ <= steps && problem_.empty() && !entropy_.exhausted();
         ++stepNumber_) {
        step();
        trimDriverState();
    }
    if (problem_.empty()) {
        return "";
    }
    std::ostringstream report;
    report << problem_ << "\nlast steps:\n";
    for (const std::string& line : recent_) {
        report << "  " << line << "\n";
    }
    return report.str();
}

// Of 100 draws, 4 make an object, 30 change the environment and 66 call an operation.
void RandomHost::step() {
    const uint32_t r = entropy_.below(100);
    // With no object the step must make one whatever was drawn: both other branches index
    // objects_, and below(0) answers 0, which would be out of range in an empty list.
    if (r < 4 || objects_.empty()) {
        makeObject();
    } else if (r < 34) {
        changeEnvironment();
    } else {
        callOperation(objects_[entropy_.below(static_cast<uint32_t>(objects_.size()))]);
    }
}

void RandomHost::makeObject() {
    // Modes 0 and 1 fill four of the seven places. 0x101 has 1 in its low byte, so a factory that
    // looked at that byte alone would build an object and be reported.
    const uint32_t modes[] = {0u, 1u, 0u, 1u, 2u, 0xFFFFFFFFu, 0x101u};
    const uint32_t mode = entropy_.percent(90) ? entropy_.pick(modes) : entropy_.next();
    watch_.start();
    ShaderObject* object = createShaderObject(anyWord(), mode);
    const std::string printed = watch_.stop();
    note("createShaderObject(mode " + std::to_string(mode) + ")" + (object ? "" : " -> null"));
    // Only 0 and 1 may give an object; null is the right answer for the rest and ends the step
    // without a complaint.
    if (mode != 0 && mode != 1) {
        if (object != nullptr) {
            problem_ = "the factory built an object for mode " + std::to_string(mode);
        }
        return;
    }
    if (object == nullptr) {
        problem_ = "the factory gave null for mode " + std::to_string(mode);
        return;
    }
    const HostObject made{object, mode == 0 ? Backend::Cg : Backend::Glsl};
    // The complaint does not return here: the object still goes into objects_ or is destroyed
    // below, so it is not leaked.
    if (!printed.empty()) {
        problem_ = "the factory printed: " + printed;
    }
    // Counts objects destroyed just below as well, because checkAfterStep holds the number of Cg
    // contexts ever created against it.
    if (made.backend == Backend::Cg) {
        ++cgObjectsMade_;
    }
    if (objects_.size() >= kMaxObjects) {
        destroy(made);
        return;
    }
    // Most hosts store their service at once; some never do.
    object->textureService = entropy_.percent(85) ? services_[0].get() : nullptr;
    objects_.push_back(made);
}

// Calls one operation and judges it twice: first by the complaint the operation itself returns,
// then, if there is none, by checkAfterStep. Neither makeObject nor changeEnvironment runs that
// check, so a program leaked while an object is made shows up only after a later operation.
void RandomHost::callOperation(const HostObject& target) {
    const std::vector<HostOperation>& ops = hostOperations();
    // The draw bracket and initialize come up far more often than the rest.
    const int favourites[] = {3, 4, 4, 5, 5, 6, 7, 14, 29, 34, 2, 25};
    // Numbers count from 1. Operation 4, listed twice among twelve favourites, comes up in about
    // 0.55 * 2 / 12 + 0.45 / 62 = 9.9% of calls, an unlisted one in 0.7%.
    const int number =
        entropy_.percent(55) ? entropy_.pick(favourites) : 1 + static_cast<int>(entropy_.below(62));
    const HostOperation& op = ops[static_cast<size_t>(number - 1)];
    note(std::string(backendName(target.backend)) + " " + op.name);
    // Must be set before the call, since noteAnswer uses it to credit the answer to a backend.
    current_ = target.backend;
    ++outcomes_.steps;
    watch_.start();
    const std::string complaint = op.call(*this, target.object);
    const std::string printed = watch_.stop();
    if (!complaint.empty()) {
        problem_ = std::string(op.name) + " on the " + backendName(target.backend) +
                   " object: " + complaint;
        return;
    }
    problem_ = checkAfterStep(&target, printed, number);
}

// Changes one aspect of the driver or the host between operations. Needs at least one object,
// which step ensures. Changing the context takes two of the eleven draws, the other cases one
// each.
void RandomHost::changeEnvironment() {
    State& s = state();
    switch (entropy_.below(11)) {
        case 0:
        case 1: {
            // -1 stands for no current context at all.
            const int which = entropy_.percent(5) ? -1 : static_cast<int>(entropy_.below(3));
            s.currentContext = which < 0 ? nullptr : kContexts[which];
            note("make context " + std::to_string(which) + " current");
            break;
        }
        case 2:
            s.pendingErrors.push_back(entropy_.pick(kErrors));
            note("host leaves an OpenGL error pending");
            break;
        case 3: {
            const char* fn = entropy_.pick(kInjectable);
            // Aims at one of the next four calls: with 7 calls counted so far, the error is set
            // for the 8th to the 11th.
            const int nth = fakegl::countOf(fn) + 1 + static_cast<int>(entropy_.below(4));
            s.errorInjections.push_back({fn, nth, entropy_.pick(kErrors)});
            note(std::string("driver will fail ") + fn);
            break;
        }
        case 4: {
            const char* tokens[] = {kFirstPairToken, kFallbackToken, kOrthoToken};
            // Both lists are emptied first, so at most one token is refused at a time, by either
            // the compiler or the linker.
            s.compileFailMarkers.clear();
            s.linkFailMarkers.clear();
            if (entropy_.percent(50)) {
                (entropy_.percent(50) ? s.compileFailMarkers : s.linkFailMarkers)
                    .push_back(entropy_.pick(tokens));
                note("driver refuses some sources");
            } else {
                note("driver compiles everything again");
            }
            break;
        }
        case 5:
            if (entropy_.percent(70)) {
                // Names add up over repeated draws until the other branch clears them all.
                s.withheldProcs.insert(
                    glcaps::kGlslEntryPointNames[entropy_.below(glcaps::kGlslEntryPointCount)]);
                note("driver withholds an entry point");
            } else {
                s.withheldProcs.clear();
                note("driver offers every entry point");
            }
            break;
        case 6: {
            HostObject& o = objects_[entropy_.below(static_cast<uint32_t>(objects_.size()))];
            const uint32_t which = entropy_.below(4);
            // The service may change at any point in an object's life, also after it was
            // initialized with another one.
            o.object->textureService = which == 3 ? nullptr : services_[which].get();
            note("texture service of an object becomes " + std::to_string(which));
            break;
        }
        case 7: {
            // The last variant runs the names together: a plain substring search finds them, a
            // comparison of whole space-separated names does not.
            const char* variants[] = {
                kFullExtensions,
                "GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader "
                "GL_ARB_shading_language_100 GL_ARB_multitexture",
                "GL_NV_register_combiners GL_ARB_multitexture GL_NV_vertex_program", "",
                "GL_ARB_shader_objectsGL_ARB_vertex_shaderGL_ARB_fragment_shader"};
            s.extensions = entropy_.pick(variants);
            note("driver extensions change");
            break;
        }
        // The other half draws -1 to 7, so zero and a negative count occur too.
        case 8:
            // Faults come and go: half the time the driver is whole again.
            s.maxTextureUnits =
                entropy_.percent(50) ? 8 : static_cast<GLint>(entropy_.below(9)) - 1;
            note("texture units " + std::to_string(s.maxTextureUnits));
            break;
        case 9: {
            fakegl::Light& light = s.lights[entropy_.below(3)];
            light.enabled = entropy_.percent(60);
            for (int k = 0; k < 4; ++k) {
                light.position[k] = anyFloat();
                light.diffuse[k] = anyFloat();
                light.specular[k] = anyFloat();
                light.ambient[k] = anyFloat();
                s.lightModelAmbient[k] = entropy_.percent(30) ? anyFloat() : 0.2f;
            }
            // In OpenGL 180 means no spot cone and other valid cutoffs lie from 0 to 90; anyFloat
            // adds values outside both.
            const float cutoffs[] = {180.0f, 45.0f, 90.0f};
            light.spotCutoff = entropy_.percent(80) ? entropy_.pick(cutoffs) : anyFloat();
            s.lightModelTwoSide = entropy_.percent(50);
            note("lights change");
            break;
        }
        default: {
            constexpr uint32_t kWindow = platform::kPfdDrawToWindow;
            constexpr uint32_t kOpenGl = platform::kPfdSupportOpenGl;
            const uint32_t formats[] = {kWindow | kOpenGl | fakegl::kPfdDoubleBuffer,
                                        kWindow | kOpenGl | platform::kPfdGenericFormat,
                                        fakegl::kPfdDoubleBuffer, kOpenGl, kWindow};
            // formats[0] is the one entry with window, OpenGL and double buffer flags together. It
            // is chosen in 50% of draws and again in a fifth of the rest, 60% in all.
            s.pixelFormatFlags = entropy_.percent(50) ? formats[0] : entropy_.pick(formats);
            s.currentDrawable = entropy_.percent(10) ? nullptr : kDrawable;
            note("pixel format changes");
            break;
        }
    }
}

// Returns the first broken promise, or "". The tests on the driver's state and the program counts
// cover all objects; those on printed text and on operations 4 and 6 need a GLSL target.
std::string RandomHost::checkAfterStep(const HostObject* target, const std::string& printed,
                                       int operation) {
    const std::string where = target != nullptr ? std::string(" after a step on the ") +
                                                      backendName(target->backend) + " object"
                                                : std::string();
    // Only GLSL objects must stay silent; text printed during a Cg object's step is let through.
    if (target != nullptr && target->backend == Backend::Glsl && !printed.empty()) {
        return "the GLSL path printed \"" + printed + "\"";
    }
    if (state().unusedEntryPointCalls != 0) {
        return "a call through an entry point the library never calls" + where;
    }
    if (state().activeTexture != GL_TEXTURE0) {
        return "the active texture unit was left changed" + where;
    }
    // Every program alive in the driver is one that the objects' registry
    // still knows of (nothing leaks), and no object holds more than it can;
    // the registry keeps a bounded number that no object uses.
    const int live = fakegl::liveProgramCount();
    const int held = programsHeldByGlslObjects();
    // The counts must be equal: a surplus in the driver is a leak, a surplus in the registry means
    // it still counts a program that is gone. Programs forgotten on purpose are in the sum because
    // they stay alive in the driver.
    if (live != held) {
        return std::to_string(live) + " GLSL programs alive, " + std::to_string(held) +
               " known to the objects" + where;
    }
    for (const HostObject& o : objects_) {
        if (o.backend == Backend::Glsl && heldPrograms(*static_cast<const GlslTexEnvShader*>(
                                              o.object)) > kMaxProgramsPerGlslObject) {
            return "a GLSL object holds more programs than its sets" + where;
        }
    }
    {
        const GlslShareGroupOwner::Registry& registry = GlslShareGroupOwner::registry();
        if (registry.idleCount() > GlslShareGroupOwner::Registry::kIdleCapacity ||
            registry.pendingCount() > GlslShareGroupOwner::kPendingCapacity) {
            return "the registry keeps more unused programs than its bounds" + where;
        }
    }
    // An upper limit, not an equality, for the Cg objects that exist now: two of them allow 8
    // programs, and a ninth is reported.
    const int cgObjects = objectCount(Backend::Cg);
    // Both projections' pairs per object.
    if (cgstandin::liveProgramCount() > 4 * cgObjects) {
        return std::to_string(cgstandin::liveProgramCount()) + " Cg programs alive for " +
               std::to_string(cgObjects) + " objects" + where;
    }
    // Compared with all Cg objects ever made, at most one context each, rather than with those
    // still alive.
    if (cgstandin::contextsCreated() > cgObjectsMade_) {
        return std::to_string(cgstandin::contextsCreated()) + " Cg contexts for " +
               std::to_string(cgObjectsMade_) + " objects" + where;
    }
    // Only a true answer promises a usable program; after false nothing is asked of the current
    // one.
    if (target != nullptr && target->backend == Backend::Glsl && operation == 4 && lastAnswer_) {
        const auto it = state().programs.find(state().currentProgram);
        if (it == state().programs.end() || !it->second.linked) {
            return "begin answered true without a linked program current";
        }
    }
    if (target != nullptr && target->backend == Backend::Glsl && operation == 6) {
        // Asks the object for its blend factor through the raw table, as a host would. With
        // GL_ONE, for example, suspend must have put back GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA.
        const uint32_t factor =
            rawslots::callSlot<uint32_t>(target->object, rawslots::slotOfOperation(26));
        if (changesBlend(factor) &&
            (state().blendSrc != GL_SRC_ALPHA || state().blendDst != GL_ONE_MINUS_SRC_ALPHA)) {
            return "suspend left the blend function changed";
        }
    }
    return "";
}

// Runs after every step to keep the fake driver's memory from growing with the length of the run;
// it drops only excess pending errors and text that is no longer needed.
void RandomHost::trimDriverState() {
    State& s = state();
    // A driver keeps one flag per error, not a queue without end.
    while (s.pendingErrors.size() > 8) {
        // Drops the newest errors, so the eight oldest stay in their order.
        s.pendingErrors.pop_back();
    }
    // The fake keeps the text of every shader it ever saw; the dead ones'
    // is not needed any more. A deleted shader that a live program still
    // holds is alive, and its text can still be read back.
    std::set<GLhandleARB> held;
    // Collects the shaders attached to live programs first, because the loop over the shaders must
    // spare them even when they are marked deleted.
    for (const auto& entry : s.programs) {
        if (!entry.second.deleted) {
            held.insert(entry.second.attached.begin(), entry.second.attached.end());
        }
    }
    for (auto& entry : s.shaders) {
        if (entry.second.deleted && held.count(entry.first) == 0 && !entry.second.source.empty()) {
            // Swapping with an empty temporary releases the buffer, which clear() would usually
            // keep allocated.
            std::string().swap(entry.second.source);
        }
    }
    for (auto& entry : s.programs) {
        if (entry.second.deleted && !entry.second.attachedSources.empty()) {
            std::string().swap(entry.second.attachedSources);
        }
    }
}

}  // namespace reliability
