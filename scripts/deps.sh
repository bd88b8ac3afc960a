# Sourced by scripts/run and scripts/test: installs what is missing (Debian/Ubuntu).
# Usage: ensure_packages [--tests]
ensure_packages() {
  local need=()
  command -v cmake >/dev/null || need+=(cmake)
  command -v g++ >/dev/null || need+=(g++)
  command -v make >/dev/null || need+=(make)
  if [ "${1:-}" = "--tests" ]; then
    [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
    command -v avr-as >/dev/null || need+=(binutils-avr)
    command -v simavr >/dev/null || need+=(simavr)
    command -v srec_info >/dev/null || need+=(srecord)
  fi
  [ ${#need[@]} -eq 0 ] && return 0
  echo "installing: ${need[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${need[@]}" >/dev/null
}

# Configures and builds quietly; shows the build's output only when it fails.
# Usage: build_tree DIR [cmake options...] [-- build options...]
build_tree() {
  local dir="$1"; shift
  mkdir -p "$dir"
  local log="$dir/build-output.log"
  local conf=() build=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do conf+=("$1"); shift; done
  [ $# -gt 0 ] && shift && build=("$@")
  if ! { cmake -S . -B "$dir" "${conf[@]}" && cmake --build "$dir" -j"$(nproc 2>/dev/null || echo 2)" "${build[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "build in $dir failed" >&2
    return 1
  fi
}
