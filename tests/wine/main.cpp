/*
 * Starts the GoogleTest run and holds the paths the tests ask for. Each path lives in a
 * function-local static that gets its default on first use and is overwritten in place when an
 * option names another, so options must be parsed before the tests run.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "TestSettings.h"

namespace {

std::string programFolder() {
    char path[MAX_PATH] = {};
    // A null module means the running executable. The returned length excludes the terminating
    // zero.
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text(path, length);
    size_t cut = text.find_last_of("\\/");
    // The separator itself is dropped: C:\t\run.exe gives C:\t.
    return cut == std::string::npos ? std::string(".") : text.substr(0, cut);
}

std::string& pluginPathValue() {
    static std::string value = programFolder() + "\\tqs_PlasticMT11040u.dll";
    return value;
}

std::string& dataDirectoryValue() {
    static std::string value = programFolder() + "\\data";
    return value;
}

std::string& pictureDirectoryValue() {
    static std::string value;
    return value;
}

// Matches by prefix. The names passed in end with the equals sign, so --plugin= with nothing after
// it sets an empty value.
bool takeOption(const char* argument, const char* name, std::string* value) {
    size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0) {
        return false;
    }
    *value = argument + length;
    return true;
}

}  // namespace

namespace settings {

const std::string& pluginPath() {
    return pluginPathValue();
}
const std::string& dataDirectory() {
    return dataDirectoryValue();
}
const std::string& pictureDirectory() {
    return pictureDirectoryValue();
}

void parseArguments(int* argc, char** argv) {
    // Slot 0 is the program name and stays. Unrecognised arguments move down over the removed ones
    // in their old order.
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (!takeOption(argv[i], "--plugin=", &pluginPathValue()) &&
            !takeOption(argv[i], "--data-dir=", &dataDirectoryValue()) &&
            !takeOption(argv[i], "--picture-dir=", &pictureDirectoryValue())) {
            argv[kept++] = argv[i];
        }
    }
    *argc = kept;
}

}  // namespace settings

int main(int argc, char** argv) {
    // No error dialogs: a failed load must come back as an error code, not
    // as a message box that nobody answers.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    settings::parseArguments(&argc, argv);
    return RUN_ALL_TESTS();
}
