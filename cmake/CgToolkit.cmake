# NVIDIA's Cg Toolkit 3.1 as Debian ships it in non-free (nvidia-cg-dev for
# the headers, nvidia-cg-toolkit for the cgc compiler, libcg and libcggl for
# libCg.so and libCgGL.so; Linux x86-64 only):
#   cg_headers            <Cg/cg.h> and <Cg/cgGL.h>, for every build. A cross
#                         build reaches them through a link in the build
#                         folder, so that no other build-machine header comes
#                         along (as for stb).
#   cg_system_runtime     libCg and libCgGL, for the Linux plug-in (not on
#                         Windows: the toolkit has no cg.dll for MinGW).
#   TQS_CGC               the compiler, for the tests of the shipped programs.
include_guard(GLOBAL)

set(TQS_CG_TOOLKIT_INCLUDE_DIR /usr/include CACHE PATH
    "Folder that holds the Cg Toolkit's Cg/cg.h and Cg/cgGL.h")
if(NOT EXISTS ${TQS_CG_TOOLKIT_INCLUDE_DIR}/Cg/cg.h OR
   NOT EXISTS ${TQS_CG_TOOLKIT_INCLUDE_DIR}/Cg/cgGL.h)
  message(FATAL_ERROR "No Cg/cg.h and Cg/cgGL.h in ${TQS_CG_TOOLKIT_INCLUDE_DIR}: install the "
                      "Cg Toolkit (Debian non-free: nvidia-cg-dev; scripts/install-deps.sh)")
endif()

add_library(cg_headers INTERFACE)
if(CMAKE_CROSSCOMPILING)
  set(staged ${CMAKE_BINARY_DIR}/cg-include)
  file(MAKE_DIRECTORY ${staged})
  if(NOT EXISTS ${staged}/Cg)
    file(CREATE_LINK ${TQS_CG_TOOLKIT_INCLUDE_DIR}/Cg ${staged}/Cg SYMBOLIC)
  endif()
  target_include_directories(cg_headers SYSTEM INTERFACE ${staged})
elseif(NOT TQS_CG_TOOLKIT_INCLUDE_DIR STREQUAL "/usr/include")
  target_include_directories(cg_headers SYSTEM INTERFACE ${TQS_CG_TOOLKIT_INCLUDE_DIR})
endif()

if(NOT CMAKE_CROSSCOMPILING)
  find_library(TQS_CG_LIBRARY NAMES Cg)
  find_library(TQS_CGGL_LIBRARY NAMES CgGL)
  if(NOT TQS_CG_LIBRARY OR NOT TQS_CGGL_LIBRARY)
    message(FATAL_ERROR "No libCg.so and libCgGL.so found: install the Cg Toolkit's runtime "
                        "(Debian non-free: libcg, libcggl; scripts/install-deps.sh)")
  endif()
  add_library(cg_system_runtime INTERFACE)
  target_link_libraries(cg_system_runtime INTERFACE ${TQS_CGGL_LIBRARY} ${TQS_CG_LIBRARY})
  find_program(TQS_CGC cgc)
endif()
