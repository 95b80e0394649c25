#!/usr/bin/env bash
# Builds the benchmarks optimised and runs the summary reader against Little CMS on
# every profile under /usr/share/color. Extra arguments go to the benchmark (Google
# Benchmark flags, or folders and files of profiles to use instead).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
tonix_install_deps
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTONIX_TESTS=OFF -DTONIX_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" --target tonix_summary_bench
./build-bench/bench/tonix_summary_bench "$@"
