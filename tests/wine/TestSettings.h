// Where the test program finds the library and the demo data. Both default to
// the folder of the test program (the DLL side by side, the data in "data");
// --plugin=PATH and --data-dir=PATH override them. --picture-dir=PATH makes
// the drawing tests save what they read back, to look at after a failure.
#pragma once

#include <string>

namespace settings {

const std::string& pluginPath();
const std::string& dataDirectory();
const std::string& pictureDirectory();  // empty: save nothing

// Removes the options above from argv; call after InitGoogleTest.
void parseArguments(int* argc, char** argv);

}  // namespace settings
