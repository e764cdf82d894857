#!/usr/bin/env bash
# The manual pages render without warnings and the bash completion parses and completes; the
# man page's section of each command and each shell's completion of it name every long option
# that the command's own --help lists, so none falls behind the program.
set -euo pipefail
cli=$(realpath "$1")
src=$2
man_page=$src/data/man/tamo-cli.1
completion=$src/data/completions/tamo-cli.bash
zsh=$src/data/completions/_tamo-cli
fish=$src/data/completions/tamo-cli.fish
status=0
fail() { echo "docs test: $*" >&2; status=1; }

for page in "$man_page" "$src/data/man/tamo.1"; do
  warnings=$(groff -ww -man -Tutf8 -z "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$warnings" ] || fail "groff warnings in $page: $warnings"
done
bash -n "$completion" || fail "the bash completion does not parse"

# The man page's text with roff's escaped hyphens made plain.
man_text=$(sed 's/\\-/-/g' "$man_page")
# What the bash completion offers after `tamo-cli WORDS...`, one reply a line.
complete_bash() {
  PATH="$(dirname "$cli"):$PATH" bash -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=(); _tamo_cli
    printf "%s\n" "${COMPREPLY[@]}"
  ' _ "$completion" tamo-cli "$@"
}
# The long options a command's --help offers: those of its usage lines and of its option
# list, not those its text mentions of other commands.
help_options() {
  "$cli" "$1" --help | awk '
    /^Usage:/ { usage = 1; print; next }
    usage && /^ / { print; next }
    { usage = 0 }
    /^  +-/ { sub(/^ +/, ""); sub(/  .*/, ""); print }' |
    grep -oE -- '--[a-z][a-z-]*' | sort -u
}
commands=$("$cli" --help | awk '/^Commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 } /^$/ { on = 0 }')
[ -n "$commands" ] || fail "no commands in tamo-cli --help"
for c in $commands; do
  # The command's own section of the man page, its branch of the zsh completion and its
  # lines of the fish completion: an option described for another command does not count.
  section=$(awk -v c="$c" '/^\.S[SH]/ { on = index($0, ".SS \"" c) == 1 } on' <<<"$man_text")
  [ -n "$section" ] || fail "the man page has no section for $c"
  zsh_branch=$(awk -v c="$c" '$0 ~ "^    " c "\\)" { on = 1 } on { print } on && /;;/ { on = 0 }' "$zsh")
  fish_lines=$(grep -E "__fish_seen_subcommand_from [^']*\\b$c\\b" "$fish" | grep -v "not __fish" || true)
  grep -qw "$c" "$completion" || fail "the bash completion does not know the command $c"
  grep -qF "'$c:" "$zsh" || fail "the zsh completion does not know the command $c"
  bash_options=$(complete_bash "$c" --)
  for opt in $(help_options "$c"); do
    [ "$opt" = --help ] && continue
    grep -qF -- "$opt" <<<"$section" || fail "the man page does not describe $c $opt"
    grep -qxF -- "$opt" <<<"$bash_options" || fail "the bash completion does not offer $c $opt"
    # '--opt[...]', '--opt=[...]', "--opt[...]", '*--opt[...]', {-o,--opt}'[...]' or
    # '(--other)--opt'
    grep -qE -- "[\"',)*]$opt[]['}=]" <<<"$zsh_branch" || fail "the zsh completion does not offer $c $opt"
    grep -qE -- "-l ${opt#--}( |\$)" <<<"$fish_lines" || fail "the fish completion does not offer $c $opt"
  done
done

# Completing through the function, as bash calls it: the words typed, then the replies expected
# (space-separated). bash hands "--opt=value" over as "--opt" "=" "value".
files=$(mktemp -d "${TMPDIR:-/tmp}/tamo-docs-test.XXXXXX")
trap 'rm -rf "$files"' EXIT
touch "$files/-x.jpg" "$files/notes.txt"
while IFS='|' read -r words expected; do
  # shellcheck disable=SC2086 # the words are split as typed
  got=$(cd "$files" && complete_bash $words | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$expected" ] || fail "\"tamo-cli $words\" completes to \"$got\", not \"$expected\""
done <<'CASES'
thu|thumbnail
build --set layout.col|layout.columns=
build --overwrite n|never
build --overwrite = n|never
upload --overwrite =|ask all none
build --js|--json
metadata -- -|-x.jpg
CASES
[ $status -eq 0 ] && echo "docs test: ok"
exit $status
