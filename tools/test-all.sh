#!/bin/sh
# Builds and runs every test: native, native under the address and
# undefined-behaviour sanitizers, the lock-free tests under the thread
# sanitizer, and the 32-bit ARM build under qemu-arm.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
for p in native sanitize tsan arm; do
  echo "=== $p"
  cmake --preset $p >/dev/null
  cmake --build --preset $p -j "$jobs"
  ctest --preset $p -j "$jobs"
done
