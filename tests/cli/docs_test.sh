#!/usr/bin/env bash
# The manual page renders without warnings and the bash completion parses and completes; both
# name every command and every long option that the commands' own --help lists, so neither
# falls behind the program.
set -euo pipefail
cli=$1
src=$2
man_page=$src/data/man/tamo-cli.1
completion=$src/data/completions/tamo-cli.bash
status=0
fail() { echo "docs test: $*" >&2; status=1; }

warnings=$(groff -ww -man -Tutf8 -z "$man_page" 2>&1) || fail "groff failed"
[ -z "$warnings" ] || fail "groff warnings: $warnings"
bash -n "$completion" || fail "the bash completion does not parse"

# The man page's text with roff's escaped hyphens made plain.
man_text=$(sed 's/\\-/-/g' "$man_page")
commands=$("$cli" --help | awk '/^Commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 } /^$/ { on = 0 }')
[ -n "$commands" ] || fail "no commands in tamo-cli --help"
for c in $commands; do
  grep -q "^\.SS \"$c" <<<"$man_text" || fail "the man page has no section for $c"
  grep -qw "$c" "$completion" || fail "the completion does not know the command $c"
  for opt in $("$cli" "$c" --help | grep -oE '(^|[ ,(])--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | sort -u); do
    [ "$opt" = --help ] && continue
    grep -qF -- "$opt" <<<"$man_text" || fail "the man page does not describe $c $opt"
    grep -qF -- "$opt" "$completion" || fail "the completion does not offer $c $opt"
  done
done

# Completing through the function, as bash calls it.
reply=$(PATH="$(dirname "$cli"):$PATH" bash -c '
  source "$1"
  complete_words() { COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=(); _tamo_cli; echo "${COMPREPLY[*]}"; }
  complete_words tamo-cli thu
  complete_words tamo-cli build --set layout.col
  complete_words tamo-cli build --overwrite n
' _ "$completion")
[ "$(sed -n 1p <<<"$reply")" = thumbnail ] || fail "\"tamo-cli thu\" completes to: $(sed -n 1p <<<"$reply")"
[ "$(sed -n 2p <<<"$reply")" = layout.columns= ] || fail "--set completes to: $(sed -n 2p <<<"$reply")"
[ "$(sed -n 3p <<<"$reply")" = never ] || fail "--overwrite completes to: $(sed -n 3p <<<"$reply")"
[ $status -eq 0 ] && echo "docs test: ok"
exit $status
