#!/bin/sh
# Installs the Debian packages the build, the tests and the demonstration use.
set -eu
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build git file binutils \
  googletest libbenchmark-dev \
  g++-arm-linux-gnueabihf binutils-arm-linux-gnueabihf qemu-user \
  clang libclang-rt-dev \
  libgtk2.0-dev libprotobuf-dev protobuf-compiler >/dev/null
# The ARM build links Debian's armhf Protocol Buffers library (protoc runs
# on the build machine); the cross compiler finds it under
# /usr/lib/arm-linux-gnueabihf.
if ! dpkg --print-foreign-architectures | grep -qx armhf; then
  $SUDO dpkg --add-architecture armhf
  $SUDO apt-get update -qq
fi
$SUDO apt-get install -y -qq --no-install-recommends libprotobuf-dev:armhf >/dev/null
