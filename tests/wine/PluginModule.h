// The library loaded at run time, the way the host loads it: LoadLibrary and
// GetProcAddress of the undecorated "createShaderObject".
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class PluginModule {
  public:
    using Factory = void*(__cdecl*)(uint32_t hostArg, uint32_t mode);

    explicit PluginModule(const std::string& path);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // Empty when loaded; else what failed, with the Windows error code.
    const std::string& failure() const { return failure_; }
    HMODULE handle() const { return module_; }
    void* create(uint32_t hostArg, uint32_t mode) const { return factory_(hostArg, mode); }

  private:
    HMODULE module_ = nullptr;
    Factory factory_ = nullptr;
    std::string failure_;
};

// The module of the test run, loaded once on first use and kept loaded: the
// library never frees its objects, so unloading under them is never safe.
const PluginModule& plugin();
