#!/usr/bin/env bash
# Builds the sample gallery in every gallery type and slide-show type and checks each one in
# Chromium (tests/e2e/gallery_check.mjs). Screenshots land in OUT/shots.
#   run_galleries.sh TAMO_CLI SAMPLES OUT
set -euo pipefail
cli=$1 samples=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out/shots"
# Chromium will not start as root without --no-sandbox; the checker adds it only then.
status=0
check() {  # name, then build options; the checker options follow "--"
  local name=$1; shift
  local build=() checker=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do build+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  checker=("$@")
  rm -rf "${out:?}/$name"
  "$cli" build "$samples" -o "$out/$name" --quiet --set slideshow.speed=700 "${build[@]}"
  if node "$here/gallery_check.mjs" --dir "$out/$name" --name "$name" --shots "$out/shots" \
       --first-image-page pages/alpine_lake.htm "${checker[@]}"; then
    echo "ok   $name"
  else
    echo "FAIL $name"
    status=1
  fi
}
# The sample pictures in name order: alpine_lake ... winter_peaks, 15 of them, 12 per index page.
buttons='index.htm=Next:index1.htm,Last:index1.htm;index1.htm=First:index.htm,Previous:index.htm'
buttons+=';pages/green_meadow.htm=First:pages/alpine_lake.htm,Previous:pages/golden_hour.htm'
buttons+=',Next:pages/lake_tower.htm,Last:pages/winter_peaks.htm,Up:index.htm'
buttons+=";pages/tall_pines.htm=Up:index1.htm"
check table --set layout.type=table -- --start index.htm --index-pages 2 --image-pages 15 \
  --buttons "$buttons"
check left-frame --set layout.type=left-frame -- --start frames.htm --frames --first-index index.htm
check top-frame --set layout.type=top-frame -- --start frames.htm --frames --first-index index.htm
check bottom-frame --set layout.type=bottom-frame -- --start frames.htm --frames --first-index index.htm
check slideshow-separate --set slideshow.type=separate -- --start index.htm --slideshow 1 \
  --slideshow-page pages/sshow.htm
check slideshow-inside --set slideshow.type=inside -- --start index.htm --slideshow 2
check frames-slideshow --set layout.type=left-frame --set slideshow.type=separate -- \
  --start frames.htm --frames --first-index index.htm --slideshow 1 --slideshow-page pages/sshow.htm
exit $status
