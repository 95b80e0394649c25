#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   bash scripts/fuzz.sh [seconds per target] [target ...]     (default: 60 s, every target)
# Findings land in build-fuzz/artifacts/; copy each into tests/fuzz/regressions/<target>/ with
# its fix so the test suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
tonix_install_deps

seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(profile edit summary transform)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTONIX_FUZZ=ON -DTONIX_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/#/tonix_fuzz_}"

# Seeds: the hand-made images and the real-world profiles on this machine.
seeds=(fuzz/seeds/*.icc)
while IFS= read -r -d '' f; do seeds+=("$f"); done < <(find /usr/share/color -type f \
  \( -iname '*.icc' -o -iname '*.icm' \) -size -512k -print0 2>/dev/null)

mkdir -p build-fuzz/artifacts
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  i=0
  for f in "${seeds[@]}"; do
    i=$((i + 1))
    if [ "$t" = edit ]; then
      # The edit target reads a length-prefixed seed profile, then the edits.
      n=$(stat -c %s "$f")
      { printf "\\x$(printf %02x $(((n >> 24) & 255)))\\x$(printf %02x $(((n >> 16) & 255)))"
        printf "\\x$(printf %02x $(((n >> 8) & 255)))\\x$(printf %02x $((n & 255)))"
        cat "$f"; printf '\x00\x01\x02\x03\x06\x0a'; } > "$corpus/seed-$i"
    else
      cp "$f" "$corpus/seed-$i"
    fi
  done
  echo "== fuzzing $t for ${seconds}s =="
  log=build-fuzz/$t.log
  if ./build-fuzz/fuzz/tonix_fuzz_"$t" "$corpus" -dict=fuzz/tonix.dict -max_total_time="$seconds" \
      -max_len=131072 -malloc_limit_mb=64 -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="build-fuzz/artifacts/$t-" -print_final_stats=1 >"$log" 2>&1; then
    grep -E '^(Done|stat::(number_of_executed_units|new_units_added|peak_rss_mb))' "$log"
  else
    tail -n 80 "$log"
    echo "fuzz target $t found a problem; the input is in build-fuzz/artifacts/" >&2
    exit 1
  fi
done
