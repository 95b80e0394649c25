#!/usr/bin/env bash
# Builds the benchmarks optimised and runs, against Little CMS, first the summary reader on
# every profile under /usr/share/color, then opening and serialising again every
# lookup-table profile there; then what the handle registry costs on one thread; then the
# suite: parsing, serialising again and the summary reader against Little CMS and the floors,
# per group of profiles, and the peak memory of opening the largest, with every target ratio;
# then opening and serialising the large profiles once per fresh process beside a warm loop;
# last, colour transforms: pixels per second per path, making a transform and two threads
# against Little CMS, and the accuracy of the default paths, each against its target.
#
# Extra arguments go to every benchmark (Google Benchmark flags, or folders and files of
# profiles to use instead, relative to the current folder), except:
#   --only=summary | --only=lut | --only=registry | --only=suite | --only=cold | --only=transform
#                                 builds and runs just that benchmark;
#   --enforce                     goes to the lookup-table benchmark, the suite and the
#                                 transform benchmark, which then fail when a target is missed;
#   --verbose                     goes to the suite alone: Google Benchmark's output and a
#                                 table per profile before the ratios.
# The transform benchmark takes the flags alone: its profiles are fixed.
# All run even when one fails; the script fails when any did.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."

only=""
args=()
flags=()
lut_args=()
suite_args=()
transform_args=()
for arg in "$@"; do
  case "$arg" in
    --only=summary | --only=lut | --only=registry | --only=suite | --only=cold | --only=transform)
      only=${arg#--only=} ;;
    --only=*) echo "unknown benchmark in $arg (summary, lut, registry, suite, cold or transform)" >&2; exit 2 ;;
    --enforce) lut_args+=("$arg"); suite_args+=("$arg"); transform_args+=("$arg") ;;
    --verbose) suite_args+=("$arg") ;;
    -*) args+=("$arg"); flags+=("$arg") ;;
    /*) args+=("$arg") ;;
    *) args+=("$caller/$arg") ;;
  esac
done

source scripts/deps.sh
tonix_install_deps
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTONIX_TESTS=OFF -DTONIX_BENCH=ON >/dev/null
if [ -n "$only" ]; then
  targets=("tonix_${only}_bench")
else
  targets=(tonix_summary_bench tonix_lut_bench tonix_registry_bench tonix_suite_bench tonix_cold_bench
    tonix_transform_bench)
fi
cmake --build build-bench -j "$(nproc)" --target "${targets[@]}"

status=0
if [ -z "$only" ] || [ "$only" = summary ]; then
  ./build-bench/bench/tonix_summary_bench "${args[@]}" || status=1
fi
if [ -z "$only" ] || [ "$only" = lut ]; then
  [ -n "$only" ] || echo
  ./build-bench/bench/tonix_lut_bench "${args[@]}" "${lut_args[@]}" || status=1
fi
if [ -z "$only" ] || [ "$only" = registry ]; then
  [ -n "$only" ] || echo
  ./build-bench/bench/tonix_registry_bench "${args[@]}" || status=1
fi
if [ -z "$only" ] || [ "$only" = suite ]; then
  [ -n "$only" ] || echo
  ./build-bench/bench/tonix_suite_bench "${args[@]}" "${suite_args[@]}" || status=1
fi
if [ -z "$only" ] || [ "$only" = cold ]; then
  [ -n "$only" ] || echo
  ./build-bench/bench/tonix_cold_bench "${args[@]}" || status=1
fi
if [ -z "$only" ] || [ "$only" = transform ]; then
  [ -n "$only" ] || echo
  ./build-bench/bench/tonix_transform_bench "${flags[@]}" "${transform_args[@]}" || status=1
fi
exit "$status"
