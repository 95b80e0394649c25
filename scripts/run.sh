#!/usr/bin/env bash
# Builds the library and runs the example program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
tonix_install_deps
cmake -S . -B build-example -DCMAKE_BUILD_TYPE=Release -DTONIX_TESTS=OFF >/dev/null
cmake --build build-example -j "$(nproc)" --target tonix_example
./build-example/tonix_example "${1:-build-example/display.icc}"
