#!/usr/bin/env bash
# Builds the library and runs every test twice: a normal build (which also builds the
# benchmarks, so they keep compiling; scripts/bench.sh runs them), then one under
# AddressSanitizer and UndefinedBehaviorSanitizer. Installs missing Debian packages as root.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
tonix_install_deps

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

echo "== normal build =="
run_suite build -DTONIX_BENCH=ON
echo "== sanitizer build (ASan + UBSan) =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-sanitize -DTONIX_SANITIZE=ON
