/*
 * Loads a library and looks up its factory, keeping any failure as text; plugin() builds one
 * shared instance on first call. Check failure() before create(), which calls the factory pointer
 * untested.
 */
#include "PluginModule.h"

#include "TestSettings.h"

PluginModule::PluginModule(const std::string& path) {
    module_ = LoadLibraryA(path.c_str());
    if (module_ == nullptr) {
        failure_ = "LoadLibrary(" + path + ") failed, error " + std::to_string(GetLastError());
        return;
    }
    factory_ = reinterpret_cast<Factory>(
        reinterpret_cast<void*>(GetProcAddress(module_, "createShaderObject")));
    if (factory_ == nullptr) {
        failure_ =
            "GetProcAddress(createShaderObject) failed, error " + std::to_string(GetLastError());
    }
}

PluginModule::~PluginModule() {
    // A library whose factory lookup failed is still loaded and is released here too.
    if (module_ != nullptr) {
        FreeLibrary(module_);
    }
}

const PluginModule& plugin() {
    // Leaked on purpose, see the header.
    static const PluginModule* module = new PluginModule(settings::pluginPath());
    return *module;
}
