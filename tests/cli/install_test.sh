#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the installed data and desktop files, and
# builds the sample pictures with the installed tamo-cli, outside the build tree and without
# TAMO_DATA_DIR; then builds once more with a temporary folder mounted noexec, where the
# resampling library must still load.
set -euo pipefail
build=$1
samples=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tamo-install-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset TAMO_DATA_DIR
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
prefix=$work/prefix
[ -x "$prefix/bin/tamo-cli" ] || fail "no bin/tamo-cli"
[ -x "$prefix/bin/tamo-cli-upload" ] || fail "no bin/tamo-cli-upload"
for f in bitmaps.dat default.gs fd.gs lake.jpg templates/t_index.htm; do
  [ -e "$prefix/share/tamo/$f" ] || fail "no share/tamo/$f"
done
for page in tamo-cli.1 tamo.1; do
  [ -s "$prefix/share/man/man1/$page" ] || fail "no share/man/man1/$page"
done

# The desktop pieces: help pages, the MIME package, the icon theme's sizes, and the launcher
# with the program once it is built.
for page in index.htm help.css prefs.htm styles.htm sheet1.htm sheet2.htm sheet3.htm \
            overlay.htm overlays.htm navigation.htm ftp.htm adv_sett.htm sshow.htm autorun.htm; do
  [ -s "$prefix/share/tamo/help/$page" ] || fail "no share/tamo/help/$page"
done
[ -s "$prefix/share/mime/packages/tamo.xml" ] || fail "no share/mime/packages/tamo.xml"
[ -s "$prefix/share/icons/hicolor/scalable/apps/tamo.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tamo.png
  [ -s "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] ||
    fail "the ${size}x${size} icon is $(identify -format '%wx%h' "$icon")"
done
# A launcher without its program would be an entry that fails to start.
if [ -e "$build/bin/tamo" ]; then
  [ -x "$prefix/bin/tamo" ] || fail "no bin/tamo"
  desktop-file-validate "$prefix/share/applications/tamo.desktop" || fail "bad tamo.desktop"
else
  [ ! -e "$prefix/share/applications/tamo.desktop" ] || fail "tamo.desktop installed without bin/tamo"
fi

# A copy of a few samples: the installed program must not need the build tree.
mkdir -p "$work/pictures"
ls "$samples"/*.jpg | head -n 4 | xargs -I{} cp {} "$work/pictures/"
"$prefix/bin/tamo-cli" build "$work/pictures" -o "$work/out" -q
[ -s "$work/out/index.htm" ] || fail "the installed tamo-cli built no index page"
# One image a picture; the further sizes lie in subfolders.
[ "$(find "$work/out/images" -maxdepth 1 -type f | wc -l)" -eq 4 ] ||
  fail "expected 4 images in $work/out/images"

# Without -o a gallery goes into a folder of its own below the pictures folder that
# user-dirs.dirs names; a new workspace names its own likewise.
mkdir -p "$XDG_CONFIG_HOME"
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
"$prefix/bin/tamo-cli" build "$work/pictures/" -q
[ -s "$HOME/Bilder/Tamo/pictures/index.htm" ] || fail "no gallery in ~/Bilder/Tamo/pictures"
"$prefix/bin/tamo-cli" new "$work/trip.gw" "$work/pictures" >/dev/null
"$prefix/bin/tamo-cli" show "$work/trip.gw" | grep -q "$HOME/Bilder/Tamo/trip" ||
  fail "a new workspace's output folder is not ~/Bilder/Tamo/trip"

# A noexec temporary folder (common on hardened systems). Needs a mount namespace; skipped
# where none can be made.
if unshare -rm true 2>/dev/null; then
  mkdir -p "$work/noexec"
  unshare -rm bash -c '
    set -e
    mount -t tmpfs -o noexec,size=16m tmpfs "$1"
    TMPDIR="$1" "$2/bin/tamo-cli" build "$3" -o "$4" -q --rebuild-all
  ' _ "$work/noexec" "$prefix" "$work/pictures" "$work/out-noexec" ||
    fail "a build with a noexec TMPDIR failed"
  [ "$(find "$work/out-noexec/images" -maxdepth 1 -type f | wc -l)" -eq 4 ] ||
    fail "noexec build made no images"
else
  echo "install test: no mount namespace here; the noexec case is skipped"
fi
echo "install test: ok"
