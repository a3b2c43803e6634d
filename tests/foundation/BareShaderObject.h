// A ShaderObject with nothing added, so the base defaults can be observed
// (the base destructor is protected: only derived classes are built).
#pragma once

#include "plugin/ShaderObject.h"

class BareShaderObject final : public ShaderObject {
  public:
    using ShaderObject::ShaderObject;
};
