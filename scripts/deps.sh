# Debian packages the build, the tests and the benchmarks need (colord-data and
# icc-profiles-free bring real profiles for the tests; liblcms2-dev is the independent reader
# the tests check built profiles with). Sourced by the scripts.
TONIX_PACKAGES=(cmake g++ make binutils libgtest-dev clang libclang-rt-14-dev colord-data icc-profiles-free liblcms2-dev)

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
