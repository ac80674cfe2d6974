#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and play. Safe to run
# again: it only calls apt-get when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libcli11-dev libspdlog-dev libfmt-dev
  libsodium-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core
  # the desktop window: SDL2 with its font library, OpenGL through Mesa (software
  # rendering works without a GPU), PNG screenshots, X to ask whether a window manager
  # can do full screen, and a virtual X server with input tools for the window's smoke tests
  libsdl2-dev libsdl2-ttf-dev libgl-dev libgl1-mesa-dri libpng-dev libx11-dev
  xvfb xauth xdotool
  # the fuzz targets: clang with its sanitizer and libFuzzer runtimes
  clang libclang-rt-dev
  # the balance report's plots; python3-munkres answers the font tools' "scipy or munkres"
  # so apt does not pull in scipy and a compiler tool chain for it (about 200 MB less)
  python3-matplotlib python3-munkres
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "setup: these packages are missing and I am neither root nor able to sudo: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
