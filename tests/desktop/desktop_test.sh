#!/usr/bin/env bash
# The desktop files as the desktop reads them: the launcher passes desktop-file-validate, the
# MIME package is accepted by update-mime-database, and in the database it writes a workspace
# made by tamo-cli is a Tamo workspace and an installed settings file Tamo settings, each also
# without its extension (by the header), and a source file that merely ends in ".gs" is not.
#   desktop_test.sh SOURCE_DIR TAMO_CLI STAGE_DIR
set -euo pipefail
src=$1 cli=$2 stage=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/tamo-desktop-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "desktop test: $*" >&2; exit 1; }

desktop-file-validate "$src/data/desktop/tamo.desktop" || fail "tamo.desktop is not valid"
xmllint --noout "$src/data/desktop/tamo.xml" || fail "tamo.xml is not well-formed"

mkdir -p "$work/data/mime/packages" "$work/files"
cp "$src/data/desktop/tamo.xml" "$work/data/mime/packages/"
update-mime-database "$work/data/mime" 2>"$work/update.log" || {
  cat "$work/update.log" >&2
  fail "update-mime-database refused tamo.xml"
}
# It warns about a folder outside the search path and nothing else.
if grep -v -e "not in the search path" -e "XDG_DATA" -e "environment variables" \
     -e "be able to find it" -e "directories currently searched" -e '^- ' -e '^$' \
     "$work/update.log" | grep -q .; then
  cat "$work/update.log" >&2
  fail "update-mime-database complained about tamo.xml"
fi

TAMO_DATA_DIR=$stage "$cli" new "$work/files/trip.gw" >/dev/null
cp "$work/files/trip.gw" "$work/files/trip-copy"
cp "$stage/default.gs" "$work/files/mine.gs"
cp "$stage/default.gs" "$work/files/mine-copy"
printf 'init\n  print "hello"\n' >"$work/files/hello.gs"

# Detection as file managers and file dialogs do it (GIO reads the same database).
if command -v gio >/dev/null 2>&1; then
  type_of() {
    XDG_DATA_HOME="$work/data" XDG_DATA_DIRS=/usr/share \
      gio info -a standard::content-type "$1" | sed -n 's/.*standard::content-type: //p'
  }
  while read -r file want; do
    got=$(type_of "$work/files/$file")
    [ "$got" = "$want" ] || fail "$file is $got, not $want"
  done <<'CASES'
trip.gw application/x-tamo-workspace
trip-copy application/x-tamo-workspace
mine.gs application/x-tamo-settings
mine-copy application/x-tamo-settings
CASES
  [ "$(type_of "$work/files/hello.gs")" != application/x-tamo-settings ] ||
    fail "a text file ending in .gs is taken for Tamo settings"
else
  echo "desktop test: no gio here; only the database files are checked"
fi

# The database itself, for machines without gio.
grep -q '^50:application/x-tamo-workspace:\*\.gw$' "$work/data/mime/globs2" ||
  fail "globs2 lacks *.gw"
grep -q '^50:application/x-tamo-settings:\*\.gs$' "$work/data/mime/globs2" ||
  fail "globs2 lacks *.gs"
grep -aq '\[50:application/x-tamo-workspace\]' "$work/data/mime/magic" ||
  fail "magic lacks the workspace header"
grep -q 'application/x-tamo-workspace' "$work/data/mime/types" || fail "types lacks the workspace"
echo "desktop test: ok"
