#!/bin/sh
# Installs what is needed, builds natively and runs the gate demonstration.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
cmake --preset native -DWARNINGS_AS_ERRORS=OFF >/dev/null
cmake --build --preset native
build/native/platform/halhost examples/demo.hal
