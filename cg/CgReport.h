// The Cg branch's error reporters: each takes at most one pending error and
// prints it to standard output.
#pragma once

// One glGetError; prints "ERROR: OpenGL: <text>" and a blank line for a
// pending code. True when there was none.
bool reportGlError();

// One cgGetError; prints "ERROR: Cg: <text>" for a pending code. True when
// there was none.
bool reportCgError();
