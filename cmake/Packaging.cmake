# Release packages: `cpack` in a configured and built tree (scripts/package.sh
# does both presets). A ZIP of the Windows folder, a TGZ of the Linux tree;
# both named after the project and its one version number, e.g.
# tqs_PlasticMT11040u-1.2.0-win32.zip, tqs_PlasticMT11040u-1.2.0-linux-x86_64.tar.gz.
include(${CMAKE_SOURCE_DIR}/cmake/InstallLayout.cmake)

if(TQS_WIN32)
  # The maps are computed by a build-machine tool, so the cross build takes
  # the demo data directory that a Linux build of the same sources made.
  set(TQS_PACKAGE_DATA_DIR "${CMAKE_SOURCE_DIR}/build/linux/data" CACHE PATH
      "Demo data directory of a Linux build (gl2, cg, textures), installed beside the DLL")
  if(NOT IS_DIRECTORY "${TQS_PACKAGE_DATA_DIR}/textures")
    message(STATUS "No demo data in ${TQS_PACKAGE_DATA_DIR} yet: build a Linux tree before "
                   "installing or packaging (or set TQS_PACKAGE_DATA_DIR)")
  endif()
  install(DIRECTORY ${TQS_PACKAGE_DATA_DIR}/gl2 ${TQS_PACKAGE_DATA_DIR}/cg
                    ${TQS_PACKAGE_DATA_DIR}/textures
          DESTINATION ${TQS_INSTALL_DATA_DIR})
  install(FILES ${CMAKE_SOURCE_DIR}/CHANGELOG.md DESTINATION .)
  set(package_platform win32)
  set(CPACK_GENERATOR ZIP)
else()
  install(FILES ${CMAKE_SOURCE_DIR}/CHANGELOG.md DESTINATION share/doc/${PROJECT_NAME})
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" package_platform)
  set(CPACK_GENERATOR TGZ)
endif()

# For the host's developers: what goes where and how to use an object, the
# licence with the notices of what the DLL links statically, and the host
# example as sources to build against the unpacked package.
# The Windows copies of the two texts get CRLF line ends, for Notepad.
if(TQS_WIN32)
  set(readme_template ${CMAKE_SOURCE_DIR}/docs/package/README-win32.txt.in)
  set(text_newlines CRLF)
else()
  set(readme_template ${CMAKE_SOURCE_DIR}/docs/package/README-linux.txt.in)
  set(text_newlines LF)
endif()
configure_file(${readme_template} ${CMAKE_BINARY_DIR}/package/README.txt @ONLY
               NEWLINE_STYLE ${text_newlines})
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/package/LICENSE @ONLY
               NEWLINE_STYLE ${text_newlines})
install(FILES ${CMAKE_BINARY_DIR}/package/README.txt ${CMAKE_BINARY_DIR}/package/LICENSE
        DESTINATION ${TQS_INSTALL_DOC_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/host-example/CMakeLists.txt
              ${CMAKE_SOURCE_DIR}/host-example/DdsReader.cpp
              ${CMAKE_SOURCE_DIR}/host-example/DdsReader.h
              ${CMAKE_SOURCE_DIR}/host-example/main.cpp
        DESTINATION ${TQS_INSTALL_DOC_DIR}/host-example)

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "tqs")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "PlasticMT11040 \"Bump\" material shader plug-in (Cg and GLSL back ends)")
set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-${package_platform}")
# One folder of that name inside the archive, holding the layout above.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/")
include(CPack)
