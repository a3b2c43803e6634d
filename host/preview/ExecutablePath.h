// The file of the running executable, so that an installed tqs-preview finds
// what was installed with it wherever the tree was put.
#pragma once

#include <string>

namespace preview {

// Absolute path of the running executable; empty when it cannot be told.
std::string executablePath();

}  // namespace preview
