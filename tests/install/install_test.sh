#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what lands there, builds the consumer
# against it once through pkg-config and once through find_package, runs both, and runs the
# installed tool.
# Usage: install_test.sh BUILD_DIR CMAKE C_COMPILER VERSION LIBDIR INCLUDEDIR BINDIR
set -euo pipefail
build=$1 cmake=$2 cc=$3 version=$4 libdir=$5 includedir=$6 bindir=$7
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

fail() {
  echo "install test: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$prefix"

lib=$prefix/$libdir
[ -f "$lib/libtonix.so.$version" ] && [ ! -L "$lib/libtonix.so.$version" ] || fail "no libtonix.so.$version"
[ "$(readlink "$lib/libtonix.so.${version%%.*}")" = "libtonix.so.$version" ] || fail "libtonix.so.${version%%.*} is no link"
[ "$(readlink "$lib/libtonix.so")" = "libtonix.so.${version%%.*}" ] || fail "libtonix.so is no link"
for f in "$includedir/tonix.h" "$libdir/pkgconfig/tonix.pc" "$libdir/cmake/Tonix/TonixConfig.cmake" \
  "$libdir/cmake/Tonix/TonixConfigVersion.cmake" "$bindir/tonix"; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
# Only the library and the tool are installed: no archive, no test or example program.
extra=$(cd "$prefix" && find . -type f ! -path "./$libdir/libtonix.so.$version" ! -path "./$includedir/tonix.h" \
  ! -path "./$libdir/pkgconfig/tonix.pc" ! -path "./$libdir/cmake/Tonix/*" ! -path "./$bindir/tonix")
[ -z "$extra" ] || fail "installed more than the library and the tool: $extra"

expect="tonix $version"
run() {
  local out
  out=$("$@") || fail "$1 failed"
  [ "$out" = "$expect" ] || fail "$1 printed '$out', not '$expect'"
}

# Through pkg-config.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
[ "$(pkg-config --modversion tonix)" = "$version" ] || fail "pkg-config reports another version"
# shellcheck disable=SC2046
"$cc" -std=c99 -Wall -Wextra -Wpedantic -Werror "$here/consumer.c" -o "$tmp/consumer-pc" \
  $(pkg-config --cflags --libs tonix) -Wl,-rpath,"$(pkg-config --variable=libdir tonix)"
run "$tmp/consumer-pc"

# Through find_package.
"$cmake" -S "$here" -B "$tmp/consumer-build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" \
  -DTONIX_WANTED_VERSION="$version"
"$cmake" --build "$tmp/consumer-build"
run "$tmp/consumer-build/consumer"

# The installed tool, which finds the installed library by its run path.
# Outputs are captured first: grep -q stops reading at its match, and under pipefail the writer's
# broken pipe would fail the test.
loaded=$(ldd "$prefix/$bindir/tonix")
grep -q "libtonix.so.${version%%.*} => $prefix/" <<<"$loaded" || fail "bin/tonix does not load the installed library"
[ "$("$prefix/$bindir/tonix" --version)" = "$expect" ] || fail "bin/tonix --version does not print '$expect'"
echo "installed, found and linked through pkg-config and find_package"
