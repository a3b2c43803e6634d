# Where `cmake --install` puts each artifact, relative to the prefix. Every
# install rule and the preview's install-relative lookup read these, so the
# layout is written down once.
#
#   win32: a folder as the host application expects it: the DLL at the top,
#          the data directory "data" beside it, tqs-preview.exe with them.
#   linux: lib/ (the library; the Cg runtime it links is the system's), bin/,
#          and the data in share/tqs_PlasticMT11040u.
#   both:  the host-facing headers in include/tqs_PlasticMT11040u; README.txt,
#          LICENSE and the host example at the top of the Windows folder, in
#          share/doc/tqs_PlasticMT11040u on Linux.
include_guard(DIRECTORY)

if(WIN32)
  set(TQS_INSTALL_BIN_DIR ".")
  set(TQS_INSTALL_LIB_DIR ".")
  set(TQS_INSTALL_DATA_DIR "data")
  set(TQS_INSTALL_DOC_DIR ".")
else()
  set(TQS_INSTALL_BIN_DIR "bin")
  set(TQS_INSTALL_LIB_DIR "lib")
  set(TQS_INSTALL_DATA_DIR "share/tqs_PlasticMT11040u")
  set(TQS_INSTALL_DOC_DIR "share/doc/tqs_PlasticMT11040u")
endif()
set(TQS_INSTALL_INCLUDE_DIR "include/tqs_PlasticMT11040u")

# The path from the executables' folder to the library's and the data's.
file(RELATIVE_PATH TQS_INSTALL_BIN_TO_LIB /tqs/${TQS_INSTALL_BIN_DIR} /tqs/${TQS_INSTALL_LIB_DIR})
file(RELATIVE_PATH TQS_INSTALL_BIN_TO_DATA /tqs/${TQS_INSTALL_BIN_DIR} /tqs/${TQS_INSTALL_DATA_DIR})
