// Loading the material library as a host does: by path, then the one
// exported function "createShaderObject" looked up by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ShaderObject;

namespace host {

// Factory modes of the plug-in.
constexpr uint32_t kModeCg = 0;
constexpr uint32_t kModeGlsl = 1;

// The DLL names a Windows module (PE32 or PE32+ image) imports, in the order
// of its import table; false with a reason for bytes that are no such image.
// Portable: it reads bytes only.
bool peImportNames(const std::vector<uint8_t>& image, std::vector<std::string>& names,
                   std::string& error);

class PluginLibrary {
  public:
    // Null with a reason (the loader's own message) on failure. On Windows
    // a module that does not load is read as a file: the DLLs it imports
    // that cannot be found are named, with where they must be.
    static std::unique_ptr<PluginLibrary> open(const std::string& path, std::string& error);

    // The library stays loaded for the life of the process: the objects it
    // hands out are never destroyed and their code lives in it.
    ~PluginLibrary() = default;

    ShaderObject* createShaderObject(uint32_t hostArg, uint32_t mode) const;

  private:
    using Factory = ShaderObject* (*)(uint32_t, uint32_t);
    explicit PluginLibrary(Factory factory) : factory_(factory) {}
    Factory factory_;
};

}  // namespace host
