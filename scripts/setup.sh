#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: quiet when everything is there; runs `apt-get update` once otherwise.
set -euo pipefail

packages=(
  # toolchain (the sanitizer run times follow the default clang, whatever its version);
  # ccache makes rebuilds after a change quick
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev clang-format ccache
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # windows, widgets, painting
  qt6-base-dev libgl-dev
  # fonts: the player reads fontconfig's configuration ahead, while it starts
  libfontconfig-dev
  # pictures (PNG for writing shots)
  libjpeg62-turbo-dev libgif-dev libpng-dev
  # sound: MP3 decoding, output, WAV, MIDI with a General MIDI sound font
  libmpg123-dev libsdl2-dev libsndfile1-dev libfluidsynth-dev timgm6mb-soundfont
  # video
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  # style packages
  libzip-dev
  # fonts that page files name (metric-compatible faces)
  fonts-liberation fonts-dejavu-core
  # test media generation (MP3 files from generated tones)
  lame
  # the real-display test stage: an X server, a small window manager, Xlib and XTest
  xvfb openbox libx11-dev libxtst-dev
  # ... where a screen reader's view of the player is read over AT-SPI: a session bus, the
  # accessibility bus and registry, and the reader's D-Bus module
  dbus-daemon at-spi2-core python3-dbus
  # the install test checks the desktop files
  desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
