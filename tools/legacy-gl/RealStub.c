/* Empty: the library exists for its SONAME, the system libGL's path, which
   the layer records as its dependency. */
typedef int legacy_gl_real_stub_unused;
