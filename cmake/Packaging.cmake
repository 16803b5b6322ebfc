# A Debian package of twpack and the stub: `cpack --config
# build/native/CPackConfig.cmake` after both the native and the win32 build.
# It takes everything the native build installs and the stub component of the
# win32 build, found in TW_WIN32_DIR (by default the win32 preset's folder).
set(tw_package_win32_dir "${TW_WIN32_DIR}")
if(NOT tw_package_win32_dir)
  set(tw_package_win32_dir "${PROJECT_SOURCE_DIR}/build/win32")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwell-unpack)
set(CPACK_PACKAGE_VENDOR "Tarnwell")
set(CPACK_PACKAGE_CONTACT "Tarnwell Unpack developers <unpack@tarnwell.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "twpack makes, lists, tests and unpacks ARJ archives and builds \
self-extracting installers for 32-bit Windows around them, with the installer stub that comes with it \
(share/tarnwell-unpack/unpack.exe).")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${tw_package_win32_dir};${PROJECT_NAME};stub;/")
include(CPack)
