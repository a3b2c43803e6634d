/*
 * Records once what a begun material has left in GL (program, uniform values, textures, blend
 * factor) and replays that record for each mesh without going through the object. makeHandPlan has
 * to run first, while the uploaded values can still be read from the program; handDraw then only
 * reads the plan. Entry points and uniform locations are resolved into the plan, so a draw spends
 * no time looking them up. handFrame and libraryFrame put the two ways of drawing inside the same
 * frame steps, which leaves the material's own work as the difference between them.
 */
#include "bench/mesa/HandFrame.h"

#include <map>

#include "host/OffscreenContext.h"
#include "platform/WindowSystem.h"

namespace bench {

namespace {

template <typename Fn>
Fn resolve(const char* name) {
    // The cast is unchecked: Fn has to be the prototype that belongs to the name, as a mismatch
    // still compiles.
    return reinterpret_cast<Fn>(host::getGlProc(name));
}

}  // namespace

std::string makeHandPlan(GlslTexEnvShader& object, HandPlan& plan) {
    plan.useProgram = resolve<PFNGLUSEPROGRAMOBJECTARBPROC>("glUseProgramObjectARB");
    plan.uniform1f = resolve<PFNGLUNIFORM1FARBPROC>("glUniform1fARB");
    plan.uniform3fv = resolve<PFNGLUNIFORM3FVARBPROC>("glUniform3fvARB");
    plan.uniform4fv = resolve<PFNGLUNIFORM4FVARBPROC>("glUniform4fvARB");
    plan.uniform1i = resolve<PFNGLUNIFORM1IARBPROC>("glUniform1iARB");
    plan.activeTexture = resolve<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
    auto getActiveUniform = resolve<PFNGLGETACTIVEUNIFORMARBPROC>("glGetActiveUniformARB");
    auto getUniformLocation = resolve<PFNGLGETUNIFORMLOCATIONARBPROC>("glGetUniformLocationARB");
    auto getUniformfv = resolve<PFNGLGETUNIFORMFVARBPROC>("glGetUniformfvARB");
    auto getUniformiv = resolve<PFNGLGETUNIFORMIVARBPROC>("glGetUniformivARB");
    auto getObjectParameteriv =
        resolve<PFNGLGETOBJECTPARAMETERIVARBPROC>("glGetObjectParameterivARB");
    // Checked together before the first call through any of them, so a missing one ends in a
    // reason instead of a call through null.
    if (!plan.useProgram || !plan.uniform1f || !plan.uniform3fv || !plan.uniform4fv ||
        !plan.uniform1i || !plan.activeTexture || !getActiveUniform || !getUniformLocation ||
        !getUniformfv || !getUniformiv || !getObjectParameteriv) {
        return "an ARB entry point is missing";
    }
    // The plan borrows the object's program and does not delete it, so it can be used only as long
    // as that program exists.
    plan.program = object.owner.set(0).program(0);
    GLint count = 0;
    getObjectParameteriv(plan.program, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &count);
    for (GLint i = 0; i < count; ++i) {
        GLcharARB name[128];
        GLint size = 0;
        HandUniform u;
        getActiveUniform(plan.program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &u.type,
                         name);
        // Built-ins such as gl_LightSource can be listed as active, but they have no location to
        // set by hand.
        if (name[0] == 'g' && name[1] == 'l' && name[2] == '_') {
            continue;  // built-in state, not the material's
        }
        u.location = getUniformLocation(plan.program, name);
        switch (u.type) {
            case GL_FLOAT:
            case GL_FLOAT_VEC3:
            case GL_FLOAT_VEC4:
                getUniformfv(plan.program, u.location, u.values);
                break;
            // A sampler's value is the number of its texture unit, read as an integer; the texture
            // bound there comes from the slots below.
            case GL_SAMPLER_2D:
            case GL_SAMPLER_CUBE:
                getUniformiv(plan.program, u.location, &u.unit);
                break;
            // An unknown type ends the plan instead of being skipped, since a skipped uniform
            // would leave the hand draw with fewer uploads than the material needs.
            default:
                return std::string("uniform ") + name + " has a type the hand loop lacks";
        }
        plan.uniforms.push_back(u);
    }
    if (plan.uniforms.empty()) {
        return "the program has no active uniforms";
    }
    // The index is also the texture unit: handDraw binds entry i on GL_TEXTURE0 + i and passes
    // over entries whose name is 0.
    for (int i = 0; i < 4; ++i) {
        const TextureSlot& slot = object.textureSlots()[i];
        plan.textureTarget[i] = slot.loaded ? slot.textureTarget : 0;
        plan.texture[i] = slot.loaded ? slot.textureName : 0;
    }
    // With a factor of 0 or GL_ONE_MINUS_SRC_ALPHA the hand draw leaves the blend function alone;
    // with GL_ONE, for example, it sets GL_SRC_ALPHA, GL_ONE.
    plan.setsBlend = object.parameters.blendDstFactor != 0 &&
                     object.parameters.blendDstFactor != GL_ONE_MINUS_SRC_ALPHA;
    plan.blendDst = object.parameters.blendDstFactor;
    return "";
}

// The queries of the object's begin and end, in their order, their answers
// unused: the uniform values are the plan's.
void readBackBeforeUploads(const HandPlan& plan) {
    glGetError();
    // Storing into a volatile keeps the otherwise unused answer from being optimized away.
    platform::ContextHandle volatile context = platform::currentContext();
    (void)context;
    plan.useProgram(plan.program);
    glGetError();
    GLfloat ambient[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    for (int i = 0; i < 3; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        GLfloat enabled = 0.0f;
        glGetFloatv(light, &enabled);
        if (enabled == 0.0f) {
            continue;
        }
        GLfloat v[4];
        glGetLightfv(light, GL_POSITION, v);
        // A w of 0 marks a directional light, which has no cone. An enabled light thus costs five
        // queries when directional and six when positional, a disabled one a single query.
        if (v[3] != 0.0f) {
            glGetLightfv(light, GL_SPOT_CUTOFF, v);
        }
        glGetLightfv(light, GL_DIFFUSE, v);
        glGetLightfv(light, GL_SPECULAR, v);
        glGetLightfv(light, GL_AMBIENT, v);
    }
    GLboolean twoSide = GL_FALSE;
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
}

void handDraw(const HandPlan& plan, const MesaScene& scene, bool readBack) {
    if (readBack) {
        readBackBeforeUploads(plan);
    } else {
        plan.useProgram(plan.program);
    }
    for (const HandUniform& u : plan.uniforms) {
        switch (u.type) {
            case GL_FLOAT:
                plan.uniform1f(u.location, u.values[0]);
                break;
            case GL_FLOAT_VEC3:
                plan.uniform3fv(u.location, 1, u.values);
                break;
            case GL_FLOAT_VEC4:
                plan.uniform4fv(u.location, 1, u.values);
                break;
            // Only samplers get here, because makeHandPlan refuses types other than the three
            // float ones and the two samplers.
            default:
                plan.uniform1i(u.location, u.unit);
                break;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (plan.texture[i] != 0) {
            plan.activeTexture(GL_TEXTURE0 + i);
            glBindTexture(plan.textureTarget[i], plan.texture[i]);
        }
    }
    if (plan.setsBlend) {
        glBlendFunc(GL_SRC_ALPHA, plan.blendDst);
    }
    // The loop can end on a higher unit; going back to unit 0 keeps later texture calls from
    // acting on that one.
    plan.activeTexture(GL_TEXTURE0);
    if (readBack) {
        glGetError();
        glGetError();
    }
    host::drawMesh(scene.mesh, scene.gl);
    plan.useProgram(0);
    if (readBack) {
        glGetError();
    }
}

void handFrame(const HandPlan& plan, const MesaScene& scene, bool readBack) {
    startFrame(scene);
    for (int i = 0; i < kMeshesPerFrame; ++i) {
        placeMesh(scene, i);
        handDraw(plan, scene, readBack);
        glPopMatrix();
    }
    // Waits for the rendering itself, so a timer around the frame covers more than queuing the
    // commands.
    glFinish();
}

bool libraryFrame(ShaderObject& object, const MesaScene& scene) {
    startFrame(scene);
    bool ok = true;
    for (int i = 0; i < kMeshesPerFrame; ++i) {
        placeMesh(scene, i);
        // The call stands left of && so that it still runs after an earlier failure; otherwise the
        // frame would do less work from then on.
        ok = beginWith(object, scene) && ok;
        host::drawMesh(scene.mesh, scene.gl);
        ok = object.end() && ok;
        glPopMatrix();
    }
    glFinish();
    return ok;
}

}  // namespace bench
