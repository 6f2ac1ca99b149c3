# Read by cpack before it makes each package. dpkg-shlibdeps takes the
# architecture it resolves needed libraries for from DEB_HOST_ARCH, else from
# the build machine's compiler. For the armhf packages it must look in
# Debian's armhf library directories (/usr/lib/arm-linux-gnueabihf) with an
# ARM objdump, so that Depends names what an armhf machine installs (libc6,
# libstdc++6, ...), not the cross toolchain's own copies under
# /usr/arm-linux-gnueabihf, which belong to the build machine's *-cross
# packages.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(ENV{DEB_HOST_ARCH} ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
endif()
