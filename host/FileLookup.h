// File names as the host's Windows file system treats them: a path matches
// a file whose name differs only in letter case. The plug-in asks for maps by
// fixed spellings ("normalmap.dds" on one path, "NormalMap.dds" on another).
#pragma once

#include <string>

namespace host {

// The existing regular file that path names, ignoring the case of every
// component (either separator accepted); empty when there is none. An exact
// match wins over a case-insensitive one.
std::string findFileIgnoringCase(const std::string& path);

}  // namespace host
