/*
 * Loads a shared library by path, looks up createShaderObject by name and keeps its address in a
 * PluginLibrary, whose own createShaderObject forwards to it. The module handle is a local that is
 * not stored, so a PluginLibrary has nothing to unload the library with.
 */
#include "host/PluginLoader.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {

std::unique_ptr<PluginLibrary> PluginLibrary::open(const std::string& path, std::string& error) {
#ifdef _WIN32
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error = "LoadLibrary(\"" + path + "\") failed with Windows error " +
                std::to_string(GetLastError());
        return nullptr;
    }
    FARPROC symbol = GetProcAddress(module, "createShaderObject");
    if (symbol == nullptr) {
        error = "\"" + path + "\" exports no createShaderObject";
        return nullptr;
    }
#else
    // RTLD_NOW resolves the library's undefined symbols here, so a missing one fails this call
    // with a reason rather than stopping the process at a later call.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        error = why ? why : ("cannot load \"" + path + "\"");
        return nullptr;
    }
    void* symbol = dlsym(module, "createShaderObject");
    if (symbol == nullptr) {
        error = "\"" + path + "\" exports no createShaderObject";
        return nullptr;
    }
#endif
    // Through the generic function type: the symbol is the factory itself.
    auto generic = reinterpret_cast<void (*)()>(symbol);
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(reinterpret_cast<Factory>(generic)));
}

ShaderObject* PluginLibrary::createShaderObject(uint32_t hostArg, uint32_t mode) const {
    return factory_(hostArg, mode);
}

}  // namespace host
