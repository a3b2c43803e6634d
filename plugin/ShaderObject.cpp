/*
 * Gives every operation of the table a default, so that a back end overrides only what it
 * implements. Most setters drop their argument and most queries return a constant. The exceptions
 * are the three operations around upToDate and invalidated, which work on the object's own flags,
 * and reserved59, which hands the host's list to releaseHostList.
 */
#include "plugin/ShaderObject.h"

#include <cstring>

#include "plugin/HostList.h"

void copyName(char (&dest)[kNameCapacity], const char* text) {
    size_t length = 0;
    if (text != nullptr) {
        // The bound is tested before the character is read, so a text of 300 characters stops at
        // length 255 and the terminator still fits in dest[255].
        while (length < kNameCapacity - 1 && text[length] != '\0') {
            ++length;
        }
        // Kept inside the null check because memcpy must not be given a null source, even for zero
        // bytes.
        std::memcpy(dest, text, length);
    }
    dest[length] = '\0';
}

// The flags start as invalidate() leaves them. The arrays are zeroed before the names are copied,
// so the bytes behind each terminator are zero as well.
ShaderObject::ShaderObject(uint32_t hostArgument, const char* name)
    : hostArg(hostArgument),
      renderers{},
      vendor{},
      shaderName{},
      hostWord(0),
      upToDate(false),
      invalidated(true),
      textureService(nullptr) {
    copyName(renderers, "None");
    copyName(vendor, "None");
    copyName(shaderName, name);
}

bool ShaderObject::reserved01() {
    return false;
}
// Together with initialize and begin below, this makes a class that overrides none of them report
// itself as unsupported and refuse to start.
bool ShaderObject::isSupported() {
    return false;
}
bool ShaderObject::initialize(const char*) {
    return false;
}
bool ShaderObject::begin(uint32_t, const float*, const float*, uint32_t, BoolByte, const float*,
                         uint32_t) {
    return false;
}
bool ShaderObject::end() {
    return false;
}
void ShaderObject::suspend() {}
void ShaderObject::resume() {}
bool ShaderObject::hostFlagA() {
    return false;
}
bool ShaderObject::hostFlagB() {
    return false;
}
float ShaderObject::hostScalar() {
    return 1.0f;
}
bool ShaderObject::ignoresColor() {
    return true;
}
void ShaderObject::reserved12() {}
bool ShaderObject::isBlended() {
    return false;
}
void ShaderObject::setColor(uint32_t) {}
void ShaderObject::setUseMaterialLighting(BoolByte) {}
void ShaderObject::setReservedFlag(BoolByte) {}
void ShaderObject::setUseMaterialSpecular(BoolByte) {}
void ShaderObject::setSpecular(float) {}
void ShaderObject::setShininess(float) {}
void ShaderObject::setAmbientOffset(float) {}
void ShaderObject::setAmbientFactor(float) {}
void ShaderObject::setDiffuseFactor(float) {}
void ShaderObject::setMaterialTransparency(float) {}
void ShaderObject::setTransparency(float) {}
void ShaderObject::setBlendFactor(uint32_t) {}
// Reports 0 whatever setBlendFactor was given, since that default stores nothing.
uint32_t ShaderObject::blendFactor() {
    return 0;
}
void ShaderObject::setDefaultSpecular(float) {}
void ShaderObject::setDefaultShininess(float) {}
void ShaderObject::setDoubleSided(BoolByte) {}
bool ShaderObject::reserved30() {
    return false;
}
// True, unlike reserved30 just above. The host sees these results through the table, so a changed
// constant changes what it is told.
bool ShaderObject::reserved31() {
    return true;
}
bool ShaderObject::isUpToDate() {
    return upToDate;
}
// Leaves invalidated alone, so both flags can be true at once; the two are not opposites.
void ShaderObject::markUpToDate() {
    upToDate = true;
}
void ShaderObject::invalidate() {
    upToDate = false;
    invalidated = true;
}
bool ShaderObject::hostFlagC() {
    return false;
}
void ShaderObject::reserved36(uint32_t, uint32_t) {}
float ShaderObject::reserved37() {
    return 1.0f;
}
bool ShaderObject::reserved38(uint32_t) {
    return false;
}
void ShaderObject::reserved39(uint32_t) {}
void ShaderObject::reserved40(uint32_t) {}
void ShaderObject::reserved41(uint32_t) {}
void ShaderObject::reserved42(uint32_t) {}
void ShaderObject::reserved43(uint32_t) {}
void ShaderObject::reserved44(uint32_t) {}
void ShaderObject::reserved45(uint32_t) {}
void ShaderObject::reserved46(uint32_t) {}
void ShaderObject::reserved47(uint32_t) {}
void ShaderObject::reserved48(uint32_t) {}
void ShaderObject::reserved49(uint32_t) {}
void ShaderObject::reserved50(uint32_t) {}
bool ShaderObject::reserved51(uint32_t) {
    return false;
}
void ShaderObject::reserved52(uint32_t) {}
bool ShaderObject::reserved53(uint32_t) {
    return false;
}
bool ShaderObject::reserved54() {
    return true;
}
bool ShaderObject::reserved55(uint32_t) {
    return false;
}
bool ShaderObject::reserved56() {
    return false;
}
int32_t ShaderObject::reserved57() {
    return 0;
}
void ShaderObject::reserved58(uint32_t) {}
// The struct is a copy but its nodes are the host's own, so after a successful release the host's
// pointers to them are dangling. A null sentinel or a damaged ring frees nothing.
void ShaderObject::reserved59(HostList list) {
    releaseHostList(list);
}
void ShaderObject::reserved60(uint32_t) {}
void ShaderObject::reserved61() {}
bool ShaderObject::reserved62() {
    return true;
}
