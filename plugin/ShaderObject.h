// The shader object: the table of 62 operations through which a host drives
// the material, and the members it reads and writes in place.
//
// The host calls the operations by their position in the table of virtual
// operations (the number after each declaration, counted from 1), so their
// order, arguments and results are a binary contract: nothing is inserted,
// removed or reordered, and there is no virtual destructor (it would add
// table entries). Installed for hosts (include/tqs_PlasticMT11040u/), it
// stands alone: it includes no other header of this project.
//
// Getting an object: Factory.h. A host then, in this order:
//   1. stores its texture service (TextureService.h) in textureService;
//   2. asks isSupported(), and only on true calls initialize(dataFolder);
//   3. for each piece of geometry of every frame: begin(...), draws, end();
//      between begin and end it may call suspend(), draw with the
//      fixed-function pipeline, and resume();
//   4. calls the parameter setters (15 to 29) whenever it likes: their values
//      act at the next begin. A new object ignores begin's colour until
//      setUseMaterialLighting(1) (see ignoresColor).
//
// The geometry a host draws between begin and end: positions, normals, map
// coordinates on texture unit 0 (s, t) and the tangent on texture unit 1
// (glMultiTexCoord4f on GL_TEXTURE1: xyz along increasing s, w the
// handedness, +1 or -1). Without a tangent the bumps are lit wrongly.
//
// Threads: every operation, createShaderObject included, is called on the
// host's rendering thread with its OpenGL context current. The library
// starts no thread and takes no lock. Nothing is thrown out of an operation:
// failures are bool results (and, for the Cg object, lines on standard
// output).
//
// Lifetime: the library never frees an object, a Cg context or a texture;
// an object stays usable until the host unloads the module. There is no
// operation that destroys one.
//
// Types at the interface:
//   packed colour   0x00BBGGRR: red in bits 0-7, green 8-15, blue 16-23;
//                   bits 24-31 ignored; alpha is always 1.
//   BoolByte        a bool argument: a 32-bit word of which only the low byte
//                   counts, 0 being false.
//   float           single precision; bool results are one byte.
//
// Reserved operations (reserved01 to reserved62) hold their positions for
// the host; no object of the library overrides one, and the library never
// calls one. Each answers as its comment says and changes nothing, except
// reserved59, which frees the list it is given.
#pragma once

#include <cstdint>

class TextureService;

// The list object that the host hands to reserved59 by value: three 32-bit
// words (an ignored word, the sentinel of a circular doubly linked list, the
// count). Every node starts with its next and previous pointers.
struct HostListNode {
    HostListNode* next;
    HostListNode* prev;
};

struct HostList {
    uint32_t ignored;
    HostListNode* sentinel;
    uint32_t count;
};

constexpr int kInterfaceOperationCount = 62;
constexpr int kNameCapacity = 256;

// A bool argument as the host passes it: a 32-bit word of which only the low
// byte counts, 0 being false. It is declared as a byte, not as bool, because
// the compiler may assume a bool holds 0 or 1 and compute with it (!on as
// on ^ 1), which a host's 0x02 breaks. The stack slot is the same 32 bits;
// every operation converts with != 0 on entry.
using BoolByte = uint8_t;

class ShaderObject {
  public:
    // The library's side: the back-end classes construct their base with it
    // (hostArg and at most 255 characters of shaderName copied, renderers
    // and vendor "None"). The module does not export it; a host gets objects
    // only from createShaderObject.
    ShaderObject(uint32_t hostArg, const char* shaderName);

    // Answers false.
    virtual bool reserved01();  // 1

    // Whether the OpenGL implementation of the current context can run this
    // object: the GLSL object (mode 1) needs GL_ARB_shader_objects,
    // GL_ARB_vertex_shader, GL_ARB_fragment_shader and
    // GL_ARB_shading_language_100; the Cg object (mode 0) needs
    // GL_NV_register_combiners, multitexture and a vertex-program extension.
    // Asked once after creation, before initialize.
    virtual bool isSupported();  // 2

    // Builds the programs and loads the maps for the current context.
    // directory: the data folder, the one that holds gl2/ (GLSL sources),
    // cg/ (Cg programs) and textures/ (the maps, asked for through
    // textureService during this call). Both projections' programs are built
    // here. True when the object can draw. False, with nothing bound, when
    // the pixel format is Windows' generic software one (PFD_GENERIC_FORMAT;
    // on Linux, an EGL or GLX config that does not render OpenGL or has a
    // slow or non-conformant caveat) or fewer than four texture units exist
    // (GLSL), when neither the programs nor their simpler fallbacks build
    // (GLSL), when any of the four Cg programs does not compile (Cg: the
    // runtime's message, the file and its listing are printed), or when a
    // map the programs need is not loaded (the texture service answered 0;
    // GLSL then still draws, that map's unit left as it was). Objects of one
    // material share their GLSL programs: a later object's initialize
    // compiles nothing. An OpenGL error the host left pending is read first
    // (the Cg object prints it) and does not count. Null: GLSL answers false;
    // Cg builds its programs again from the folder of the last call. Call it
    // again after destroying every context of the share group it was
    // initialized in.
    virtual bool initialize(const char* directory);  // 3

    // Makes the object's programs current and sends them everything they
    // need, for the geometry the host draws next, in the current context.
    //   color        packed colour of the part: the material's base colour
    //                while material lighting is on (setUseMaterialLighting);
    //                ignored while it is off (ignoresColor answers true).
    //   auxMatrix    16 floats; not read.
    //   viewMatrix   the host's view (modelview) matrix, 16 floats in OpenGL
    //                column-major order; only elements 2, 6 and 10 (counted
    //                from 0) are read: their normalised vector is the eye
    //                direction.
    //   reservedA    not read; pass 0.
    //   perspective  nonzero: the perspective programs; zero: the
    //                orthographic ones (both built by initialize: a change
    //                compiles nothing).
    //   box          6 floats; not read.
    //   reservedB    not read; pass 0.
    // Also reads, from the current OpenGL state, lights 0 to 2 (whether
    // enabled, position, spot cut-off, colours), the light-model ambient and
    // GL_LIGHT_MODEL_TWO_SIDE. An OpenGL error the host left pending is read
    // first (until none is left; the Cg object prints it) and does not
    // count. A context met for the first time that shares objects with one
    // already used builds nothing; one that shares nothing gets programs and
    // maps of its own during this call. True when the programs are bound and
    // no OpenGL error was raised; false otherwise, with none of the object's
    // programs left current (for example before the first initialize that
    // built the programs, or, Cg, after one that failed). A map the service
    // did not give leaves its unit as it was and does not make begin false
    // (GLSL). Binds its maps on texture units 0 to 3 (they stay bound after
    // end) and may set the blend function (setBlendFactor).
    virtual bool begin(uint32_t color, const float* auxMatrix, const float* viewMatrix,
                       uint32_t reservedA, BoolByte perspective, const float* box,
                       uint32_t reservedB);  // 4

    // After the geometry of a begin: no program of the object is current any
    // more (Cg: profiles and texture parameters disabled). The blend function
    // that begin set stays. GLSL: true when no OpenGL error was pending (the
    // errors are read until none is left); Cg: true.
    virtual bool end();  // 5

    // Between begin and end: switches the shading off so that the host can
    // draw with the fixed-function pipeline, and returns a blend function that
    // begin changed to (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
    virtual void suspend();  // 6

    // Undoes suspend: the programs, maps and blend function of the last begin
    // are bound again. Does nothing while the object is bound.
    virtual void resume();  // 7

    // Properties for the host; the library itself never uses them. An object
    // from createShaderObject answers true, true, 0.08 and (35) false.
    virtual bool hostFlagA();    // 8
    virtual bool hostFlagB();    // 9
    virtual float hostScalar();  // 10

    // True: while material lighting is off, begin's colour is not used (the
    // ambient term is the lights' ambient untinted, the diffuse term the
    // diffuse map's). Both objects from createShaderObject answer true.
    virtual bool ignoresColor();  // 11

    // Does nothing.
    virtual void reserved12();  // 12

    // True when setBlendFactor was given anything but 0.
    virtual bool isBlended();  // 13

    // A packed colour for the object's material. Changes nothing that is
    // drawn by the objects createShaderObject returns: the colour of each
    // draw is begin's color argument.
    virtual void setColor(uint32_t color);  // 14

    // The parameter setters (15 to 28) store their value; it acts at the
    // next begin. Below, C is begin's colour and Ia the ambient light (the
    // light-model ambient plus the ambient colour of each enabled light 0 to
    // 2). The value in brackets is the one a new object has (Cg / GLSL).

    // On: ambient = (Ia * ambientFactor + ambientOffset) * C, the diffuse term
    // is multiplied by C, and the transparency is setMaterialTransparency's.
    // Off: ambient = Ia, the diffuse term ignores C, and the transparency is
    // setTransparency's. [off / off]
    virtual void setUseMaterialLighting(BoolByte on);  // 15
    // Stored, never read. [off / off]
    virtual void setReservedFlag(BoolByte on);  // 16
    // GLSL: on takes the highlight's level and shininess from setSpecular and
    // setShininess, off from setDefaultSpecular and setDefaultShininess. Cg:
    // on gives a highlight scaled by setSpecular and multiplies the diffuse
    // term by setDiffuseFactor; off gives no highlight. [off / off]
    virtual void setUseMaterialSpecular(BoolByte on);  // 17
    // The highlight's level. [unset / 0.8]
    virtual void setSpecular(float value);  // 18
    // The highlight's shininess, 0 to 1 (GLSL; the Cg object does not read
    // it). [unset / 0.7]
    virtual void setShininess(float value);  // 19
    // Added to the scaled ambient light under material lighting. [0 / 0]
    virtual void setAmbientOffset(float value);  // 20
    // Multiplies the ambient light under material lighting. [0 / 1]
    virtual void setAmbientFactor(float value);  // 21
    // Multiplies the diffuse term (GLSL whenever it uses C; Cg while material
    // specular is on). [unset / 1]
    virtual void setDiffuseFactor(float value);  // 22
    // 0 (opaque) to 1, under material lighting; the programs write 1 - value
    // as alpha. [unset / unset]
    virtual void setMaterialTransparency(float value);  // 23
    // 0 (opaque) to 1, without material lighting; 1 - value as alpha.
    // [unset / 0]
    virtual void setTransparency(float value);  // 24
    // An OpenGL destination blend factor, used with GL_SRC_ALPHA. Anything
    // but 0 and GL_ONE_MINUS_SRC_ALPHA makes begin and resume call
    // glBlendFunc(GL_SRC_ALPHA, factor) and suspend put back
    // (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); end leaves it. The host enables
    // GL_BLEND itself. [0 / 0]
    virtual void setBlendFactor(uint32_t factor);  // 25
    // The value setBlendFactor was given last.
    virtual uint32_t blendFactor();  // 26
    // The highlight's level while material specular is off (GLSL; stored
    // and not read by the Cg object). [0 / 1]
    virtual void setDefaultSpecular(float value);  // 27
    // The highlight's shininess while material specular is off (GLSL; stored
    // and not read by the Cg object). [1 / 0.31]
    virtual void setDefaultShininess(float value);  // 28

    // While the object is bound: whether back faces are lit as front faces,
    // sent to the bound program at once. begin sets it itself from
    // GL_LIGHT_MODEL_TWO_SIDE, so a host normally only sets that state.
    // Does nothing while not bound.
    virtual void setDoubleSided(BoolByte on);  // 29

    // Answers false.
    virtual bool reserved30();  // 30
    // Answers true.
    virtual bool reserved31();  // 31

    // False while the material has changed since the last markUpToDate; a
    // new object answers false until the host calls markUpToDate.
    virtual bool isUpToDate();  // 32
    // The host has taken the material's change into account.
    virtual void markUpToDate();  // 33

    // Outside begin/end. Cg: releases the programs; nothing draws until
    // initialize runs again. GLSL: the orthographic programs serve the
    // operations until the next begin chooses again.
    virtual void invalidate();  // 34

    // A property for the host (see 8 to 10); false for an object from
    // createShaderObject.
    virtual bool hostFlagC();  // 35

    // Reserved: does nothing; 37 answers 1.0, 38 false.
    virtual void reserved36(uint32_t a, uint32_t b);  // 36
    virtual float reserved37();                       // 37
    virtual bool reserved38(uint32_t a);              // 38
    // Reserved, 39 to 62: each does nothing; a bool answers false except 54
    // and 62 (true); 57 answers 0.
    virtual void reserved39(uint32_t a);  // 39
    virtual void reserved40(uint32_t a);  // 40
    virtual void reserved41(uint32_t a);  // 41
    virtual void reserved42(uint32_t a);  // 42
    virtual void reserved43(uint32_t a);  // 43
    virtual void reserved44(uint32_t a);  // 44
    virtual void reserved45(uint32_t a);  // 45
    virtual void reserved46(uint32_t a);  // 46
    virtual void reserved47(uint32_t a);  // 47
    virtual void reserved48(uint32_t a);  // 48
    virtual void reserved49(uint32_t a);  // 49
    virtual void reserved50(uint32_t a);  // 50
    virtual bool reserved51(uint32_t a);  // 51
    virtual void reserved52(uint32_t a);  // 52
    virtual bool reserved53(uint32_t a);  // 53
    virtual bool reserved54();            // 54
    virtual bool reserved55(uint32_t a);  // 55
    virtual bool reserved56();            // 56
    virtual int32_t reserved57();         // 57
    virtual void reserved58(uint32_t a);  // 58
    // Takes the list over: frees every node and then the sentinel, with the
    // heap the host allocates them from (Windows: HeapFree on
    // GetProcessHeap(); Linux: free). A ring that does not lead back to its
    // sentinel within count + 1 steps is left alone.
    virtual void reserved59(HostList list);  // 59
    virtual void reserved60(uint32_t a);     // 60
    virtual void reserved61();               // 61
    virtual bool reserved62();               // 62

    // Common members, at the same place in both objects; the host reads and
    // writes them in place, so their order and types are part of the
    // contract as well. They are the host's: the library writes the values
    // below at construction and never reads any of them but textureService
    // (the names are for the host to show; nothing depends on them).
    uint32_t hostArg;                // createShaderObject's first argument
    char renderers[kNameCapacity];   // "P10" (GLSL), "NV20;NV25;NV30" (Cg)
    char vendor[kNameCapacity];      // "3Dlabs" (GLSL), "NVIDIA" (Cg)
    char shaderName[kNameCapacity];  // "DITexEnvShader" (GLSL), "DIWoodBeech" (Cg)
    uint32_t hostWord;               // 0
    bool upToDate;                   // false, and stays so (isUpToDate answers from the material)
    bool invalidated;                // true, and stays so
    // The host's texture service, stored by the host before the first
    // initialize and valid for as long as the object may load maps (every
    // initialize, and every begin in a context that shares nothing with
    // those before). Null when the host stored none: every map then fails.
    TextureService* textureService;

  protected:
    // Not virtual on purpose (see above); the host never destroys objects.
    ~ShaderObject() = default;
};

// The library's side, not exported: copies at most kNameCapacity - 1
// characters of text (null counts as empty) into one of the fixed name
// arrays, always terminated.
void copyName(char (&dest)[kNameCapacity], const char* text);
