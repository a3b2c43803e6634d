// --legacy-gl: tqs-preview started again with the legacy-GL layer found as
// libGL.so.1 (LD_LIBRARY_PATH, the road of libCgGL) and preloaded (the road
// of the host and the plug-in), so the Cg back end runs on a driver without
// NVIDIA's extensions. A library loaded later could not take calls already
// bound, hence the new start.
#pragma once

namespace preview {

// With --legacy-gl among the arguments and the layer not yet in place,
// replaces the process by itself with both variables set; returns only when
// there is nothing to do, or with the exit status of a failure (after one
// line on standard error) in status.
bool startThroughLegacyGl(int argc, char** argv, int& status);

}  // namespace preview
