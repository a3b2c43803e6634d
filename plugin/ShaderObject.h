// The interface through which the host drives every shader object. The host
// calls these operations by their position in the table of virtual
// operations, so their order, arguments and results are a binary contract:
// nothing may be inserted, removed or reordered, and there is no virtual
// destructor (it would add table entries). Back ends append their own
// operations after the 62 below.
//
// Installed for hosts (include/tqs_PlasticMT11040u/), so it stands alone: it
// includes no other header of this project. TextureService.h declares the
// texture service whose address the host stores in textureService.
#pragma once

#include <cstdint>

class TextureService;

// The list object that the host hands to reserved59 by value: three 32-bit
// words on the host's side (an ignored word, the sentinel, the count).
// plugin/HostList.h declares how the library releases it.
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
    // For the back-end classes: copies hostArg and at most 255 characters of
    // shaderName, and sets renderers and vendor to "None".
    ShaderObject(uint32_t hostArg, const char* shaderName);

    virtual bool reserved01();                       // 1
    virtual bool isSupported();                      // 2
    virtual bool initialize(const char* directory);  // 3
    virtual bool begin(uint32_t color, const float* auxMatrix, const float* viewMatrix,
                       uint32_t reservedA, BoolByte perspective, const float* box,
                       uint32_t reservedB);             // 4
    virtual bool end();                                 // 5
    virtual void suspend();                             // 6
    virtual void resume();                              // 7
    virtual bool hostFlagA();                           // 8
    virtual bool hostFlagB();                           // 9
    virtual float hostScalar();                         // 10
    virtual bool ignoresColor();                        // 11
    virtual void reserved12();                          // 12
    virtual bool isBlended();                           // 13
    virtual void setColor(uint32_t color);              // 14
    virtual void setUseMaterialLighting(BoolByte on);   // 15
    virtual void setReservedFlag(BoolByte on);          // 16
    virtual void setUseMaterialSpecular(BoolByte on);   // 17
    virtual void setSpecular(float value);              // 18
    virtual void setShininess(float value);             // 19
    virtual void setAmbientOffset(float value);         // 20
    virtual void setAmbientFactor(float value);         // 21
    virtual void setDiffuseFactor(float value);         // 22
    virtual void setMaterialTransparency(float value);  // 23
    virtual void setTransparency(float value);          // 24
    virtual void setBlendFactor(uint32_t factor);       // 25
    virtual uint32_t blendFactor();                     // 26
    virtual void setDefaultSpecular(float value);       // 27
    virtual void setDefaultShininess(float value);      // 28
    virtual void setDoubleSided(BoolByte on);           // 29
    virtual bool reserved30();                          // 30
    virtual bool reserved31();                          // 31
    virtual bool isUpToDate();                          // 32
    virtual void markUpToDate();                        // 33
    virtual void invalidate();                          // 34
    virtual bool hostFlagC();                           // 35
    virtual void reserved36(uint32_t a, uint32_t b);    // 36
    virtual float reserved37();                         // 37
    virtual bool reserved38(uint32_t a);                // 38
    virtual void reserved39(uint32_t a);                // 39
    virtual void reserved40(uint32_t a);                // 40
    virtual void reserved41(uint32_t a);                // 41
    virtual void reserved42(uint32_t a);                // 42
    virtual void reserved43(uint32_t a);                // 43
    virtual void reserved44(uint32_t a);                // 44
    virtual void reserved45(uint32_t a);                // 45
    virtual void reserved46(uint32_t a);                // 46
    virtual void reserved47(uint32_t a);                // 47
    virtual void reserved48(uint32_t a);                // 48
    virtual void reserved49(uint32_t a);                // 49
    virtual void reserved50(uint32_t a);                // 50
    virtual bool reserved51(uint32_t a);                // 51
    virtual void reserved52(uint32_t a);                // 52
    virtual bool reserved53(uint32_t a);                // 53
    virtual bool reserved54();                          // 54
    virtual bool reserved55(uint32_t a);                // 55
    virtual bool reserved56();                          // 56
    virtual int32_t reserved57();                       // 57
    virtual void reserved58(uint32_t a);                // 58
    virtual void reserved59(HostList list);             // 59
    virtual void reserved60(uint32_t a);                // 60
    virtual void reserved61();                          // 61
    virtual bool reserved62();                          // 62

    // Common members; the host reads and writes some of them in place, so
    // their order and types are part of the contract as well.
    uint32_t hostArg;
    char renderers[kNameCapacity];
    char vendor[kNameCapacity];
    char shaderName[kNameCapacity];
    uint32_t hostWord;
    bool upToDate;
    bool invalidated;
    TextureService* textureService;

  protected:
    // Not virtual on purpose (see above); the host never destroys objects.
    ~ShaderObject() = default;
};

// Copies at most kNameCapacity - 1 characters of text (null counts as empty)
// into one of the fixed name arrays, always terminated.
void copyName(char (&dest)[kNameCapacity], const char* text);
