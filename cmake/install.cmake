# What `cmake --install` adds beyond the targets' own rules, and the Debian
# packages (cpack, in the build directory).

# The runtime configuration file, in the configuration directory the
# build-constants library names; RTLIB_DIR names the module directory as
# installed (the prefix is the one in force when installing).
file(STRINGS ${PROJECT_SOURCE_DIR}/src/libraries/build_constants/build_constants.c config_line
     REGEX "orvane_hal_config_directory\\[\\] = \"[^\"]*\"")
string(REGEX REPLACE ".*= \"([^\"]*)\".*" "\\1" CONFIG_DIR "${config_line}")
file(STRINGS ${PROJECT_SOURCE_DIR}/src/libraries/build_constants/build_constants.c version_line
     REGEX "orvane_hal_version\\[\\] = \"[^\"]*\"")
string(REGEX REPLACE ".*= \"([^\"]*)\".*" "\\1" ORVANE_VERSION "${version_line}")
if(NOT CONFIG_DIR OR NOT ORVANE_VERSION)
  message(FATAL_ERROR "cannot read the configuration directory and version from build_constants.c")
endif()
install(CODE "
  set(ini \"\$ENV{DESTDIR}${CONFIG_DIR}/rtapi.ini\")
  message(STATUS \"Installing: \${ini}\")
  file(WRITE \"\${ini}\" \"[global]\\nRTLIB_DIR=${MODULE_INSTALL_ROOT}\\n\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${ini}\")
")

# One package per architecture: amd64 from the native build, armhf from the
# cross build. The HAL and RTAPI cores, the ini library and the math library
# that modules use come with the host platform, not from Debian packages.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  set(deb_arch armhf)
else()
  find_program(DPKG dpkg)
  if(DPKG)
    execute_process(COMMAND ${DPKG} --print-architecture OUTPUT_VARIABLE deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE)
  elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(deb_arch amd64)
  else()
    set(deb_arch ${CMAKE_SYSTEM_PROCESSOR})
  endif()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane-hal)
set(CPACK_PACKAGE_VERSION ${ORVANE_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Real-time function blocks for machine control")
set(CPACK_PACKAGE_CONTACT "Orvane HAL maintainers <maintainers@orvane.invalid>")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Staged through DESTDIR, so files under /etc stay inside the build tree.
set(CPACK_SET_DESTDIR ON)
set(conffiles ${CMAKE_BINARY_DIR}/debian/conffiles)
file(WRITE ${conffiles} "${CONFIG_DIR}/rtapi.ini\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${conffiles})
include(CPack)
