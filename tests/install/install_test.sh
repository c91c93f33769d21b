#!/usr/bin/env bash
# Installs the build tree given as $1 into a scratch prefix, checks the tree, and runs the
# installed player on the installed demo and the installed Palettier on its standard set.
set -u
build=$1
prefix=$(mktemp -d /tmp/menu_install_test.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"
  rm -f "$prefix.log"
  echo "FAIL: cmake --install"
  exit 1
fi
rm -f "$prefix.log"
echo "Installed tree:"
(cd "$prefix" && find . -type f | sort)

for f in bin/player bin/palettier \
  lib/menu/decoder/click/mpegdll.dll lib/menu/decoder/music/mpegdll.dll \
  lib/menu/menu_wave.so lib/menu/menu_midi.so lib/menu/menu_video.so \
  share/menu-player/demo/Pages/data.pll share/menu-player/demo/Pages/start.pmp \
  share/menu-player/demo/Pages/pictures.pmp share/menu-player/demo/Pages/buttons.pmp \
  share/menu-player/demo/Pages/clip.avi share/menu-player/demo/Pages/click.wav \
  share/menu-player/demo/Pages/hover.wav share/menu-player/demo/Pages/album/meadow.jpg \
  share/palettier/Standart/prop.ini share/palettier/help.html \
  share/applications/menu-player.desktop share/applications/palettier.desktop \
  share/icons/hicolor/scalable/apps/menu-player.svg share/icons/hicolor/scalable/apps/palettier.svg \
  share/mime/packages/menu-player.xml; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for f in bin/player bin/palettier; do
  [ -x "$prefix/$f" ] || fail "$f is not executable"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix"/share/applications/*.desktop || fail "a desktop file is not valid"
else
  echo "desktop-file-validate is not installed: the desktop files are not validated"
fi
if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" || fail "the file types are not accepted"
fi

# The player, handed the demo's project file as a file manager would.
out=$("$prefix/bin/player" --headless --trace --shot "$prefix/shot.png" \
  "$prefix/share/menu-player/demo/Pages/data.pll" 2>&1)
status=$?
echo "$out"
[ "$status" -eq 0 ] || fail "the installed player ended with $status"
grep -qx "page start" <<<"$out" || fail "the installed player did not show the demo's first page"
grep -q "^shot " <<<"$out" || fail "the installed player wrote no picture"
grep -q "^error" <<<"$out" && fail "the installed player reported an error"

# The pages of pictures and of buttons, and the video, from the installed tree.
printf '%s\n' 'click 60 160' 'waitfor ^page pictures$ 10000' 'click 500 40' \
  'waitfor ^page start$ 10000' 'click 60 200' 'waitfor ^page buttons$ 10000' \
  'click 353 306' >"$prefix/walk.txt"
out=$("$prefix/bin/player" --headless --trace --script "$prefix/walk.txt" \
  "$prefix/share/menu-player/demo" 2>&1)
status=$?
echo "$out"
[ "$status" -eq 0 ] || fail "the installed player ended with $status on the demo's pages"
grep -qx "page buttons" <<<"$out" || fail "the installed player did not reach the buttons page"
grep -q "^error" <<<"$out" && fail "the installed demo's pages reported an error"
grep -q "^sound .*click.wav" <<<"$out" || fail "the installed player played no wave sound"

# A project without decoder library copies of its own: the player takes those it installed.
cp -r "$prefix/share/menu-player/demo" "$prefix/bare"
rm -f "$prefix/bare/Pages/mpegdll.dll" "$prefix/bare/Pages/System/mpegdll.dll"
out=$("$prefix/bin/player" --headless --trace "$prefix/bare" 2>&1)
echo "$out"
grep -q "^decoder click .*/lib/menu/decoder/click/mpegdll.dll" <<<"$out" ||
  fail "the installed player did not take its own click decoder"
grep -q "^music " <<<"$out" || fail "the installed player played no music with its own decoder"

# Palettier makes a new style from the installed standard set.
printf 'menu File_New\nclose\n' >"$prefix/script.txt"
out=$(cd "$prefix" && HOME="$prefix" "$prefix/bin/palettier" --headless --trace --no-wait \
  --script "$prefix/script.txt" 2>&1)
status=$?
echo "$out"
[ "$status" -eq 0 ] || fail "the installed Palettier ended with $status"
grep -q "^caption " <<<"$out" || fail "the installed Palettier made no new style"
grep -q "^error" <<<"$out" && fail "the installed Palettier reported an error"

[ "$failures" -eq 0 ] && echo "PASS" || exit 1
