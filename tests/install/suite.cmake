# Installing into a scratch DESTDIR inside the build tree and loading a module
# from there as an installed runtime finds it; the Debian packages of this
# build, made by cpack into the build tree. Both install the whole build, so
# they run one at a time.
set(install_args -DBUILD=${CMAKE_BINARY_DIR} -DMODULES=${MODULE_DIR} -DPREFIX=${CMAKE_INSTALL_PREFIX}
    -DLIBDIR=${CMAKE_INSTALL_LIBDIR} -DINCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR} -DMODULE_SUBDIR=orvane/modules
    -DCONFIG_DIR=${CONFIG_DIR})
add_test(NAME install_tree
  COMMAND ${CMAKE_COMMAND} ${install_args} -DSCRATCH=${CMAKE_BINARY_DIR}/install_test
          "-DHOST=${CMAKE_CROSSCOMPILING_EMULATOR};$<TARGET_FILE:halhost>"
          "-DPROBE=${CMAKE_CROSSCOMPILING_EMULATOR};$<TARGET_FILE:compat_probe>"
          -DPLATFORM_LIBS=$<TARGET_FILE_DIR:settings_reader> -DREADELF=${CMAKE_READELF}
          -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/load_installed.hal
          -P ${CMAKE_CURRENT_LIST_DIR}/install_tree.cmake)
# The sonames of the host platform's libraries, which no package brings.
set(host_libs "")
foreach(l ${HOST_PLATFORM_LIBRARIES})
  list(APPEND host_libs $<TARGET_SONAME_FILE_NAME:${l}>)
endforeach()
add_test(NAME package_deb
  COMMAND ${CMAKE_COMMAND} ${install_args} -DSCRATCH=${CMAKE_BINARY_DIR}/package_test
          -DCPACK=${CMAKE_CPACK_COMMAND} -DARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
          -DNAME=${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} -DDEV_NAME=${CPACK_DEBIAN_DEV_PACKAGE_NAME}
          -DVERSION=${CPACK_PACKAGE_VERSION} -DMULTIARCH=${CMAKE_LIBRARY_ARCHITECTURE} -DREADELF=${CMAKE_READELF}
          "-DHOST_LIBS=${host_libs}"
          -P ${CMAKE_CURRENT_LIST_DIR}/package_deb.cmake)
set_tests_properties(install_tree package_deb PROPERTIES RESOURCE_LOCK install LABELS install)
