#!/usr/bin/env bash
# Builds the library and runs every test twice: a normal build (which also builds the
# benchmarks, so they keep compiling; scripts/bench.sh runs them), then one under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the threading tests under
# ThreadSanitizer, and short fuzz runs. Installs missing Debian packages as root.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
tonix_install_deps

jobs=$(nproc)
run_suite() {
  local dir=$1 type=$2; shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

echo "== normal build =="
run_suite build Release -DTONIX_BENCH=ON
echo "== sanitizer build (ASan + UBSan) =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-sanitize RelWithDebInfo -DTONIX_SANITIZE=ON

echo "== threading tests under ThreadSanitizer =="
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONIX_TSAN=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target tonix_api_tests
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure -R '^Threads\.')

echo "== fuzz targets: saved findings are replayed above; a short bounded run of each =="
bash scripts/fuzz.sh "${TONIX_FUZZ_SECONDS:-60}"
