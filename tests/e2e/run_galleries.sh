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
  local pictures=$samples first=pages/alpine_lake.htm
  if [[ $name == names-* ]]; then pictures=$out/names-src first=pages/a_first.htm; fi
  if [[ $name == *originals ]]; then first=; fi  # thumbnails open the originals: no image pages
  local build=() checker=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do build+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  checker=("$@")
  rm -rf "${out:?}/$name"
  "$cli" build "$pictures" -o "$out/$name" --quiet --factory --set slideshow.speed=700 "${build[@]}"
  if node "$here/gallery_check.mjs" --dir "$out/$name" --name "$name" --shots "$out/shots" \
       --first-image-page "$first" "${checker[@]}"; then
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
check originals --set advanced.link_target=original -- --start index.htm --originals 15
for f in "$samples"/*.jpg; do
  cmp -s "$f" "$out/originals/originals/$(basename "$f")" || { echo "FAIL originals: $f copied wrong"; status=1; }
done

# Pictures whose names a page must not take raw, made by ImageMagick: each must load, each link
# must lead to its page, and no name may run as script. The tab, newline and Latin-1 byte give
# safe output names; a_first sorts first.
rm -rf "$out/names-src"
mkdir -p "$out/names-src"
names=(a_first 'n space' 'n#hash' 'n?query' 'n%25pct' "n'apos" 'n"quote' 'n<lt' 'n&amp'
       'n\back' $'n\ttab' $'n\nnewline' 'nÄrger-café' $'n\xe9latin1'
       'n"><img src=x onerror=alert(1)>' 'javascript:alert(1)')
i=0
for n in "${names[@]}"; do
  # ImageMagick reads % in an output name as a format: it writes a plain name, copied over.
  convert -size 160x120 "xc:rgb($((i * 15)),90,160)" "$out/names-src/picture.jpg"
  mv "$out/names-src/picture.jpg" "$out/names-src/$n.jpg"
  i=$((i + 1))
done
every=(--every-picture ${#names[@]} --index-pages 2 --image-pages ${#names[@]})
check names-table --set layout.type=table --set slideshow.type=none -- --start index.htm "${every[@]}"
check names-left-frame --set layout.type=left-frame --set slideshow.type=none -- \
  --start frames.htm --frames --first-index index.htm "${every[@]}"
check names-slideshow-separate --set slideshow.type=separate -- --start index.htm --slideshow 1 \
  --slideshow-page pages/sshow.htm "${every[@]}"
check names-slideshow-inside --set slideshow.type=inside -- --start index.htm --slideshow 2 \
  "${every[@]}"
check names-originals --set advanced.link_target=original --set slideshow.type=none -- \
  --start index.htm --originals ${#names[@]}

# The shipped styles on workspaces made by tamo-cli new --style, with captions set so that every
# text is there to be read; the Default style also through modern_check.mjs (the grid, pictures
# that fit the window, keys and swipes, JavaScript off, axe-core, Lighthouse). The gallery type,
# slide show and rollovers the style chose decide what gallery_check.mjs tries.
export XDG_DATA_HOME="$out/xdg-data" XDG_CONFIG_HOME="$out/xdg-config"
captions=(--set 'advanced.thumb_caption.text=Caption %tamoCurImage%'
          --set 'advanced.image_caption.text=A long caption of picture %tamoCurImage%')
styled() {  # name style [build options] -- [modern_check options]
  local name=$1 style=$2; shift 2
  local build=() gallery=() modern=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do build+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  modern=("$@")
  local dir=$out/$name first=pages/alpine_lake.htm
  rm -rf "${dir:?}"
  "$cli" new "$dir.gw" --force --style "$style" "$samples" >/dev/null
  "$cli" build "$dir.gw" -o "$dir" --quiet --set slideshow.speed=700 "${captions[@]}" "${build[@]}"
  if [ -f "$dir/frames.htm" ]; then gallery+=(--start frames.htm --frames --first-index index.htm)
  else gallery+=(--start index.htm); fi
  if [ -f "$dir/pages/sshow.htm" ]; then gallery+=(--slideshow 1 --slideshow-page pages/sshow.htm)
  elif grep -q tamoSlide "$dir/$first"; then gallery+=(--slideshow 2); fi
  grep -q tamoSetThumb "$dir/index.htm" || gallery+=(--no-rollover)
  local ok=1
  node "$here/gallery_check.mjs" --dir "$dir" --name "$name" --shots "$out/shots" \
    --first-image-page "$first" "${gallery[@]}" || ok=0
  node "$here/modern_check.mjs" --dir "$dir" --name "$name" --shots "$out/shots" \
    --image-page "$first" --check contrast "${modern[@]}" || ok=0
  if [ $ok = 1 ]; then echo "ok   $name"; else echo "FAIL $name"; status=1; fi
}
styled default Default -- --check grid --check fit --check density --check keys --check prefetch \
  --check nojs --check axe --check lighthouse --image-page pages/golden_hour.htm
styled default-separate Default --set slideshow.type=separate -- --check nojs --check prefetch \
  --slideshow-page pages/sshow.htm
styled default-left-frame Default --set layout.type=left-frame
for style in "$TAMO_DATA_DIR"/Styles/*.gs; do
  name=$(basename "$style" .gs)
  [ "$name" = Default ] || styled "style-$name" "$name"
done

# 200 pictures on one index page load only what the first screen shows (on the phone; the
# desktop's count, which Chromium's lazy-loading distance sets, is printed).
rm -rf "$out/many-src"
mkdir -p "$out/many-src"
sources=("$samples"/*.jpg)
for i in $(seq 0 199); do cp "${sources[i % ${#sources[@]}]}" "$(printf '%s/p%03d.jpg' "$out/many-src" "$i")"; done
rm -rf "$out/many"
"$cli" new "$out/many.gw" --force --style Default "$out/many-src" >/dev/null
"$cli" build "$out/many.gw" -o "$out/many" --quiet --set advanced.one_page=1
if node "$here/modern_check.mjs" --dir "$out/many" --name many --image-page pages/p000.htm \
     --check requests --max-requests 50; then
  echo "ok   many"
else
  echo "FAIL many"
  status=1
fi
exit $status
