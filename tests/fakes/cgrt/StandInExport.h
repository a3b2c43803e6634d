// What libCg (cg.dll) exports besides the runtime's own entry points: the
// state that libCgGL shares and the test queries. On Windows these need an
// explicit export, because the entry points come from a .def file.
#pragma once

#if defined(_WIN32) && defined(CGRT_BUILDING)
#define CGRT_API __declspec(dllexport)
#else
#define CGRT_API
#endif
