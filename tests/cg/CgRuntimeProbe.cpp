// One table of Cg runtime calls, answered line by line ("label<TAB>answer").
// Built twice, against the Cg Toolkit's libCg/libCgGL and against the
// stand-in (both export the same names, so never into one process); the
// differential test compares the two transcripts.
//
// usage: probe <shipped cg folder> <fixtures folder>
#include <cstdio>
#include <string>
#include <vector>

#include "cg/CgApi.h"

namespace {

// Both folders are filled from the command line before the first call. File names are appended
// with a leading slash, so the arguments need no trailing one.
std::string shipped;
std::string fixtures;

// The transcripts are compared as text, so an answer must not depend on the process. Callers pass
// words, numbers and error texts, and reduce a handle to whether it is null.
void say(const std::string& label, const std::string& answer) {
    std::printf("%s\t%s\n", label.c_str(), answer.c_str());
}

// The pending error and its text, cleared.
std::string error() {
    // Reading the code also clears it, so an answer covers just the calls since the previous read.
    // The text is fetched from the saved code because a second read would no longer find the
    // error.
    const CGerror e = cgGetError();
    return std::to_string(static_cast<int>(e)) + " " + cgGetErrorString(e);
}

// A failed compile is an answer like any other: it prints "none" with its error and returns null.
// Callers that go on to use the program have to check for that.
CGprogram compile(CGcontext context, const std::string& label, const std::string& path,
                  CGprofile profile) {
    CGprogram program =
        cgCreateProgramFromFile(context, CG_SOURCE, path.c_str(), profile, "main", nullptr);
    say("compile " + label, std::string(program != nullptr ? "program" : "none") + ", " + error());
    return program;
}

void lookUp(const std::string& label, CGprogram program, const char* name) {
    // The program may be null here, since the answer for a lookup on no program is part of the
    // table.
    CGparameter param = cgGetNamedParameter(program, name);
    say("look up " + label, std::string(param != nullptr ? "found" : "none") + ", " + error());
}

// The count comes first, then the values, then the error: a float4 read back as four values starts
// "4: 1 2 3 4". Reading the error last means it also picks up one left by the setter called just
// before.
std::string values(CGparameter param) {
    float v[16] = {};
    // Sixteen floats hold the largest parameter type looked up here, a float4x4.
    const int n = cgGetParameterValuefr(param, 16, v);
    std::string out = std::to_string(n) + ":";
    for (int i = 0; i < n; ++i) {
        char text[32];
        // %g rounds to six significant digits, so 0.6f prints as 0.6 and not as the longer double
        // it converts to.
        std::snprintf(text, sizeof text, " %g", static_cast<double>(v[i]));
        out += text;
    }
    return out + ", " + error();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <shipped cg folder> <fixtures folder>\n", argv[0]);
        return 2;
    }
    shipped = argv[1];
    fixtures = argv[2];

    CGcontext context = cgCreateContext();
    say("create context", std::string(context != nullptr ? "context" : "none") + ", " + error());
    // The result is dropped: only the answer matters, and reading the error inside compile keeps
    // it out of the next line.
    compile(nullptr, "without a context", shipped + "/kv_Bumpv.cg", CG_PROFILE_VP20);

    CGprogram vertex =
        compile(context, "kv_Bumpv.cg vp20", shipped + "/kv_Bumpv.cg", CG_PROFILE_VP20);
    CGprogram fragment =
        compile(context, "kv_Bumpp.cg fp20", shipped + "/kv_Bumpp.cg", CG_PROFILE_FP20);
    compile(context, "kv_ortho_Bumpv.cg vp20", shipped + "/kv_ortho_Bumpv.cg", CG_PROFILE_VP20);
    compile(context, "kv_ortho_Bumpp.cg fp20", shipped + "/kv_ortho_Bumpp.cg", CG_PROFILE_FP20);
    compile(context, "missing file", shipped + "/kv_missing.cg", CG_PROFILE_VP20);
    compile(context, "syntax error", fixtures + "/broken/syntax_error.cg", CG_PROFILE_VP20);
    compile(context, "sampler in vp20", fixtures + "/broken/vertex_sampler.cg", CG_PROFILE_VP20);
    compile(context, "program beyond fp20", fixtures + "/beyond-fp20/cg/kv_Bumpp.cg",
            CG_PROFILE_FP20);
    // The rest of the table needs parameters of both programs. The lines printed so far stay in
    // the transcript, and status 1 sets this apart from the usage error's 2.
    if (vertex == nullptr || fragment == nullptr) {
        return 1;
    }

    lookUp("present", vertex, "EyeDir");
    lookUp("absent", vertex, "DiffuseMap");
    lookUp("on the other program", fragment, "EyeDir");
    lookUp("on no program", nullptr, "EyeDir");

    const char* const vertexNames[] = {"WorldViewProj", "World",      "WorldIT",    "doubleSided",
                                       "EyeDir",        "LightDir1",  "LightDir2",  "LightDir3",
                                       "LightColor3",   "LightSpec2", "LightSpec3", "LightType"};
    const char* const fragmentNames[] = {"NormalMap",       "IlluminationMap", "Transparency",
                                         "LightColor1",     "LightColor2",     "LightSpec1",
                                         "DiffuseMaterial", "AmbientLight",    "SpecularScale"};
    // These two loops print the numeric type and read no error, so an error raised here stays
    // pending until the first values() call below.
    for (const char* name : vertexNames) {
        say(std::string("type of ") + name, std::to_string(static_cast<int>(cgGetParameterType(
                                                cgGetNamedParameter(vertex, name)))));
    }
    for (const char* name : fragmentNames) {
        say(std::string("type of ") + name, std::to_string(static_cast<int>(cgGetParameterType(
                                                cgGetNamedParameter(fragment, name)))));
    }

    // The setters the library calls, on the types the programs declare.
    CGparameter lightDir = cgGetNamedParameter(vertex, "LightDir1");
    CGparameter lightColor = cgGetNamedParameter(fragment, "LightColor1");
    CGparameter eyeDir = cgGetNamedParameter(vertex, "EyeDir");
    CGparameter doubleSided = cgGetNamedParameter(vertex, "doubleSided");
    CGparameter specularScale = cgGetNamedParameter(fragment, "SpecularScale");
    CGparameter transparency = cgGetNamedParameter(fragment, "Transparency");
    CGparameter normalMap = cgGetNamedParameter(fragment, "NormalMap");
    // All four are exact in binary and print unchanged. The three-float setter below reads only
    // the first three.
    const float four[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    cgGLSetParameter4f(lightDir, 1.0f, 2.0f, 3.0f, 4.0f);
    say("4f on float4", values(lightDir));
    // This follows the four-float call on purpose: the read-back shows what a one-float setter
    // does to the components that held 2, 3 and 4.
    cgGLSetParameter1f(lightDir, 9.0f);
    say("then 1f on the float4", values(lightDir));
    cgGLSetParameter4fv(lightColor, four);
    say("4fv on float4", values(lightColor));
    cgGLSetParameter3fv(eyeDir, four);
    say("3fv on float3", values(eyeDir));
    cgGLSetParameter1f(doubleSided, -1.0f);
    say("1f on float", values(doubleSided));
    cgGLSetParameter4f(specularScale, 0.5f, 0.6f, 0.7f, 0.8f);
    say("4f on SpecularScale", values(specularScale));
    cgGLSetParameter1f(specularScale, 0.0f);
    say("then 1f on SpecularScale", values(specularScale));
    cgGLSetParameter4f(transparency, 0.75f, 0.75f, 0.75f, 0.75f);
    say("4f on float4 transparency", values(transparency));
    cgGLSetTextureParameter(normalMap, 7);
    say("texture on sampler2D", error());
    cgGLEnableTextureParameter(normalMap);
    say("enable texture on sampler2D", error());

    // Mistyped and invalid calls.
    cgGLSetStateMatrixParameter(lightDir, CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_IDENTITY);
    say("state matrix on float4", error());
    // Read back after the mistyped call, this shows whether the call altered the values left by
    // the earlier setters.
    say("state matrix on float4 leaves", values(lightDir));
    cgGLSetTextureParameter(lightColor, 7);
    say("texture on float4", error());
    cgGLEnableTextureParameter(specularScale);
    say("enable texture on float", error());
    cgGLSetParameter4f(normalMap, 1.0f, 2.0f, 3.0f, 4.0f);
    say("4f on sampler2D", error());
    cgGLSetParameter4f(nullptr, 1.0f, 2.0f, 3.0f, 4.0f);
    say("4f on no parameter", error());
    // This must come after every other use of the vertex program, because its parameters, lightDir
    // among them, go with it. The last call then passes such a stale handle.
    cgDestroyProgram(vertex);
    say("destroy program", error());
    cgGLSetParameter4f(lightDir, 1.0f, 2.0f, 3.0f, 4.0f);
    say("4f on a destroyed program's parameter", error());
    // Zero means the table ran to its end, whatever the answers were; judging them is left to the
    // comparison.
    return 0;
}
