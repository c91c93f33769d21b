#!/usr/bin/env bash
# Makes the README's pictures of the demo menu and of Palettier with the programs' headless
# modes, from a build folder, into docs/pictures (or OUT_DIR). Run it after a change that
# shows in them; tests/docs checks that the kept pictures are current.
#   scripts/update_readme_pictures.sh [BUILD_DIR [OUT_DIR]]
#
# Two pictures have parts that move whatever the script does, which that test leaves out: the
# animation on the pictures page and the video on the buttons page, which is playing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/docs/pictures}
mkdir -p "$out"
out=$(cd "$out" && pwd)
for program in player/player palettier/palettier; do
  if [ ! -x "$build/$program" ]; then
    echo "$0: $build/$program is not built (ninja -C $build player palettier demo)" >&2
    exit 1
  fi
done
work=$(mktemp -d /tmp/menu_readme_pictures.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy HOME="$work"

# Runs PROGRAM headless with the script on standard input and the further arguments; any
# error line or a failed run stops here with the program's output.
run() {
  local name=$1 program=$2
  shift 2
  cat >"$work/$name.txt"
  if ! "$program" --headless --trace --script "$work/$name.txt" "$@" >"$work/$name.log" 2>&1 ||
    grep -q '^error' "$work/$name.log"; then
    cat "$work/$name.log" >&2
    echo "$0: $name failed" >&2
    exit 1
  fi
}

# The demo, page by page, reached through its hot elements as a user would; the pointer rests
# on a hot element where the page shows its hover state.
run player "$build/player/player" "$build/demo" <<EOF
move 60 160
shot $out/demo-start.png
click 60 120
waitfor ^page second$ 10000
move 620 470
shot $out/demo-second.png
click 60 200
waitfor ^page pictures$ 10000
move 100 300
shot $out/demo-pictures.png
click 500 40
waitfor ^page start$ 10000
click 60 200
waitfor ^page buttons$ 10000
click 353 306
move 120 305
wait 1500
shot $out/demo-buttons.png
click 100 128
waitfor ^page shapes$ 10000
move 620 470
shot $out/demo-shapes.png
click 500 40
waitfor ^page start$ 10000
click 60 280
waitfor ^page album$ 10000
click 120 103
waitfor ^photo .*meadow 10000
move 620 470
shot $out/demo-photo-album.png
EOF

# Palettier on a new style from its standard set: the first settings page, the drawn buttons'
# page, and the gallery's preview.
run palettier "$build/palettier/palettier" --no-wait <<EOF
menu File_New
shot $out/palettier-main.png
page ButtonClassics
shot $out/palettier-button-classics.png
click fcShapeBtn2
shot $out/palettier-gallery-preview.png
close
close
EOF
echo "Pictures written to $out"
