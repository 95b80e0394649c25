#!/usr/bin/env bash
# Builds the library and the `tonix` tool, makes a display profile from the example calibration
# data in examples/display.json and shows it as a user would: info, check, dump and plot. The
# profile and its plot land in build-example/ (or under the folder given as argument).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
tonix_install_deps
out=${1:-build-example}
cmake -S . -B build-example -DCMAKE_BUILD_TYPE=Release -DTONIX_TESTS=OFF >/dev/null
echo "building the library and the tool in build-example/ ..."
cmake --build build-example -j "$(nproc)" --target tonix_tool tonix_example >build-example/build.log ||
  { cat build-example/build.log; exit 1; }
mkdir -p "$out"
tonix=build-example/tools/tonix
step() {
  printf '\n$ tonix %s\n' "$*"
  "$tonix" "$@"
}
step create-display examples/display.json -o "$out/display.icc" --black-level colorants,curves
step info "$out/display.icc"
step check "$out/display.icc"
step dump "$out/display.icc"
step plot "$out/display.icc" -o "$out/display.svg"
# The same data through the builder's C interface, read back as a calibration engineer checks it.
printf '\n$ tonix_example %s\n' "$out/display-example.icc"
build-example/tonix_example "$out/display-example.icc"
