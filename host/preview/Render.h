// tqs-preview's rendering modes: one picture, a contact sheet, a turntable,
// re-rendering on every change of the data folder, or a live window.
#pragma once

#include <string>

#include "host/Mesh.h"
#include "host/preview/Options.h"
#include "host/preview/Session.h"

namespace preview {

class RenderTarget;

// Renders and writes options.output (or the sheet, the turntable frames,
// the window); returns an exit code.
int runRender(const Options& options);

// Makes the target on the current context and opens the session on it;
// an exit code, the reason printed.
int startSession(Session& session, RenderTarget& target, const Options& options, int width,
                 int height, const std::string& mapsDir);

// The --mesh geometry; false with the reason printed.
bool loadMesh(const Options& options, host::Mesh& mesh);

// Prints the fallback paragraph when there is one; the exit code --strict
// makes of it (kExitOk otherwise).
int reportFallbacks(const Session& session, const Options& options,
                    const std::vector<BoundProgram>& drawn);

#ifndef _WIN32
// --window (Window.cpp).
int runWindow(const Options& options, const host::Mesh& mesh, const std::string& mapsDir);
#endif

}  // namespace preview
