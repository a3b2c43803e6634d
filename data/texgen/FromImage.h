// tqs-texgen's second form: one of the material's maps made from the
// author's own pictures instead of the built-in ones.
//
//   tqs-texgen --from FILE --kind height|normal|diffuse|illumination OUT.dds
//   tqs-texgen --kind cube --from +X --from -X ... --from -Z OUT.dds
//
// The usage text (tqs-texgen --help) gives the encodings and exit statuses.
#pragma once

namespace texgen {

// True when the command line is for this form (it starts with an option);
// the build's form starts with a folder.
bool isFromImageCommand(int argc, char** argv);

// Runs this form; the result is the process's exit status.
int runFromImage(int argc, char** argv);

}  // namespace texgen
