#!/usr/bin/env bash
# Installs what is missing, builds, and runs the player on the bundled demo project.
# Without a display it runs headless and writes a picture of the first page.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/player/player "$@" build/demo
fi
shot="$PWD/build/demo-first-page.png"
build/player/player --headless --shot "$shot" "$@" build/demo
echo "No display here: the first page of the demo menu is in $shot"
