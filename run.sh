#!/usr/bin/env bash
# Installs what is missing, builds, and runs the player on the bundled demo project.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ -x build/player/player ]; then
  exec build/player/player "$@"
fi
# Until the player exists, show what the page-file converter does.
exec build/tools/pmptool --help
