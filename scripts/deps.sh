# Debian packages the build, the tests and the benchmarks need. Sourced by the scripts.
TONIX_PACKAGES=(cmake g++ make binutils libgtest-dev nettle-dev pkg-config)
# The `tonix` tool parses its arguments with CLI11 and reads and writes JSON with nlohmann-json;
# its tests read the SVG it draws with expat.
TONIX_PACKAGES+=(libcli11-dev nlohmann-json3-dev libexpat1-dev)
# Highway: the SIMD vectors of the transform kernels and the choice of instruction set at run time.
TONIX_PACKAGES+=(libhwy-dev)
# clang and its runtime build the libFuzzer targets.
TONIX_PACKAGES+=(clang libclang-rt-14-dev)
# Little CMS (the independent reader of tests and benchmarks), Google Benchmark, and the
# packages that install real-world profiles under /usr/share/color.
TONIX_PACKAGES+=(liblcms2-dev libbenchmark-dev icc-profiles-free colord-data libgs-common argyll-ref)

# The Python binding's tests: pytest, mypy for its type hints, pip, venv, setuptools and wheel
# to install the package, and NumPy for its arrays in and out (the package itself runs without).
TONIX_PACKAGES+=(python3 python3-pytest python3-mypy python3-pip python3-venv python3-setuptools python3-wheel)
TONIX_PACKAGES+=(python3-numpy)

tonix_install_deps() {
  local missing=()
  local p
  for p in "${TONIX_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (run as root to install them)" >&2
    return 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}
