#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need and that are
# not there yet. Sourced by ./run and ./test.
tesmar_packages=(
  cmake ninja-build g++ pkg-config
  googletest libgtest-dev libbenchmark-dev
  libhdf4-alt-dev libnetcdf-dev libtirpc-dev
  libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev libcairo2-dev fonts-liberation2
  # Readers written elsewhere, used by the tests to check what we write.
  imagemagick libtiff-tools hdf4-tools netcdf-bin python3-pil poppler-utils
  # Movie players' decoder and prober, for the AVI checks.
  ffmpeg
  # Another program's side of the clipboard.
  xclip
  # A display for trying the program as a user would.
  xvfb xdotool
  # The fuzz targets' compiler and its libFuzzer.
  clang
)

tesmar_install_missing() {
  local missing=()
  local p
  for p in "${tesmar_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

# tesmar_build DIR [cmake options...]: configures and builds into DIR.
tesmar_build() {
  local dir=$1; shift
  cmake -S "$TESMAR_ROOT" -B "$dir" -G Ninja "$@" >/dev/null || return 1
  cmake --build "$dir" --parallel "$(nproc)"
}
