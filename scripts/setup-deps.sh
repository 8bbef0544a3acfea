#!/usr/bin/env bash
# Installs the Debian packages Tolbex needs to build, run and test. Safe to run again:
# packages already present are skipped, and nothing is asked.
set -euo pipefail

BUILD_PKGS=(
  build-essential cmake pkg-config
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libgif-dev libpng-dev libturbojpeg0-dev libjpeg62-turbo-dev libtiff-dev
  libpugixml-dev libcurl4-openssl-dev libcli11-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libgtest-dev fonts-liberation2
  dpkg-dev librsvg2-bin
  qt6-l10n-tools qt6-tools-dev-tools qt6-translations-l10n
)
# Tools the tests and benchmarks use as independent references.
TEST_PKGS=(ffmpeg imagemagick gifsicle xvfb xauth python3 desktop-file-utils
  appstream bash-completion man-db groff-base bsdextrautils
  clang-14 libclang-rt-14-dev
  lintian devscripts slurm-wlm munge
  at-spi2-core python3-pyatspi dbus-x11 dbus-bin openbox)

want=("${BUILD_PKGS[@]}")
if [[ "${1:-}" == "--test" ]]; then
  want+=("${TEST_PKGS[@]}")
fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
