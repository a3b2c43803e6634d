// Loading the material library as a host does: by path, then the one
// exported function "createShaderObject" looked up by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class ShaderObject;

namespace host {

// Factory modes of the plug-in.
constexpr uint32_t kModeCg = 0;
constexpr uint32_t kModeGlsl = 1;

class PluginLibrary {
  public:
    // Null with a reason (the loader's own message) on failure.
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
