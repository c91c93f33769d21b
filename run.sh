#!/usr/bin/env bash
# Installs what is missing, builds, and runs the player on the bundled demo project.
# Without a display it runs headless and writes a picture of the first page.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
# "./run.sh palettier [FILE.smf]" starts the style package editor instead.
if [ "${1:-}" = "palettier" ]; then
  shift
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then exec build/palettier/palettier "$@"; fi
  shot="$PWD/build/palettier-window.png"
  printf 'menu File_New\nshot %s\nclose\n' "$shot" > build/palettier-shot.txt
  build/palettier/palettier --headless --no-wait --script build/palettier-shot.txt "$@"
  echo "No display here: a picture of Palettier with a new style is in $shot"
  exit 0
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/player/player "$@" build/demo
fi
shot="$PWD/build/demo-first-page.png"
build/player/player --headless --shot "$shot" "$@" build/demo
echo "No display here: the first page of the demo menu is in $shot"
