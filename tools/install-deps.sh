#!/bin/sh
# Installs the Debian packages the build, the tests and the demonstration use.
set -eu
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
# armhf packages: the ARM build links Debian's armhf GTK+ 2 and Protocol
# Buffers (protoc runs on the build machine); the cross compiler finds them
# under /usr/lib/arm-linux-gnueabihf.
$SUDO dpkg --add-architecture armhf
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build git file binutils \
  googletest libbenchmark-dev \
  g++-arm-linux-gnueabihf binutils-arm-linux-gnueabihf qemu-user \
  clang libclang-rt-dev \
  libgtk2.0-dev libprotobuf-dev protobuf-compiler \
  xvfb libx11-dev libgtk2.0-dev:armhf libx11-dev:armhf libstdc++6:armhf \
  libprotobuf-dev:armhf >/dev/null
