// The Cg back end's one way of asking the host's texture service for a map.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/TextureService.h"

// The texture service's answer for `path`, or 0 when the host has stored no
// service.
uint32_t loadServiceTexture(TextureService* service, const std::string& path, bool cube);
