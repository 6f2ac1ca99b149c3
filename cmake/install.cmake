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
" COMPONENT runtime)

# Two packages per architecture (amd64 from the native build, armhf from the
# cross build), split as Debian splits a library: the runtime package
# (component "runtime": module files, programs, shared libraries with their
# SONAME links, libbuild_constants.so, which modules need by that name,
# rtapi.ini) and the development package (component "dev": headers, the
# unversioned .so links, the relocatable objects), which needs the runtime
# package of the same version.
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
set(CPACK_PACKAGE_CONTACT "Orvane HAL maintainers <maintainers@orvane.invalid>")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Staged through DESTDIR, so files under /etc stay inside the build tree.
set(CPACK_SET_DESTDIR ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME orvane-hal)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME orvane-hal-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The first line of each description is the package's summary.
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "Real-time function blocks for machine control
Loadable module files of the function blocks, the command-line programs,
the runtime libraries and the runtime configuration file.")
set(CPACK_DEBIAN_DEV_DESCRIPTION "Real-time function blocks for machine control - development files
Headers, development links of the shared libraries and the relocatable
objects that the machine controller's programs link.")
# orvane-hal-dev: Depends: orvane-hal (= <version>).
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(conffiles ${CMAKE_BINARY_DIR}/debian/conffiles)
file(WRITE ${conffiles} "${CONFIG_DIR}/rtapi.ini\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${conffiles})

# Depends comes from dpkg-shlibdeps: the Debian packages that own the
# libraries the packaged ELF files need, for the packages' architecture
# (package-env.cmake tells it which). The HAL and RTAPI client libraries, the
# ini library and the math library come with the host platform, not from a
# Debian package: dpkg-shlibdeps finds the stand-ins in the build tree, sees
# that no package owns them and leaves them out (CPack runs it with
# --ignore-missing-info, which would pass over any other library that no
# package owns as well). So the package test checks on its own that every
# library needed is in the package or one of ours it depends on, is owned by
# a package its Depends names, or is one of these.
set(HOST_PLATFORM_LIBRARIES settings_reader numeric_routines rtapi_program_client hal_program_client)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "")
foreach(l ${HOST_PLATFORM_LIBRARIES})
  get_target_property(dir ${l} BINARY_DIR)
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package-env.cmake)
include(CPack)
