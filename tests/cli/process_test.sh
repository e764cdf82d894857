#!/usr/bin/env bash
# tamo-cli as a process: Ctrl-C ends a build with 130, complete files and a summary that says
# so; --open starts the browser detached, keeps its output out of the terminal and reports a
# missing xdg-open in one line without changing the build's exit code.
set -euo pipefail
cli=$1
samples=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tamo-process-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$work/pictures"
status=0
fail() { echo "process test: $*" >&2; status=1; }

picture=$(ls "$samples"/*.jpg | head -n 1)
for i in $(seq -w 1 300); do cp "$picture" "$work/pictures/p$i.jpg"; done

# Ctrl-C once the build is making pictures (the handler is in place by then).
"$cli" build "$work/pictures" -o "$work/out" -j 1 -q --json >"$work/summary.json" 2>"$work/err" &
pid=$!
for _ in $(seq 1 200); do
  [ -n "$(ls "$work/out/images" 2>/dev/null)" ] && break
  sleep 0.05
done
kill -INT "$pid"
set +e
wait "$pid"
code=$?
set -e
[ "$code" -eq 130 ] || fail "Ctrl-C gave exit code $code, not 130"
grep -q "build cancelled" "$work/err" || fail "no 'build cancelled' line: $(cat "$work/err")"
/usr/bin/python3 -c 'import json, sys; s = json.load(open(sys.argv[1])); sys.exit(s["result"] != "cancelled" or s["start_page"] is not None)' "$work/summary.json" ||
  fail "the summary of the stopped build: $(cat "$work/summary.json")"
made=$(ls "$work/out/images" | wc -l)
[ "$made" -lt 300 ] || fail "the build was not stopped ($made images)"
for f in "$work/out/images"/*.jpg; do
  python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); sys.exit(0 if d[:2]==b"\xff\xd8" and d[-2:]==b"\xff\xd9" else 1)' "$f" ||
    fail "$f is incomplete"
done

# --open with no xdg-open on PATH: one clear line, exit code 0 (the gallery was built).
mkdir -p "$work/bin-empty"
rm -rf "$work/pictures"/p1*.jpg "$work/pictures"/p2*.jpg
set +e
PATH="$work/bin-empty" "$cli" build "$work/pictures" -o "$work/out2" -q --open 2>"$work/err2"
code=$?
set -e
[ "$code" -eq 0 ] || fail "--open without xdg-open changed the exit code to $code"
[ "$(wc -l <"$work/err2")" -eq 1 ] && grep -q "xdg-open was not found" "$work/err2" ||
  fail "--open without xdg-open said: $(cat "$work/err2")"

# A browser that talks and lingers: tamo-cli returns at once and none of its output shows.
mkdir -p "$work/bin-talk"
cat >"$work/bin-talk/xdg-open" <<'SH'
#!/bin/sh
echo "browser noise on stdout"; echo "browser noise on stderr" >&2
sleep 30
SH
chmod +x "$work/bin-talk/xdg-open"
out=$(PATH="$work/bin-talk:$PATH" "$cli" build "$work/pictures" -o "$work/out3" -q --open 2>&1)
[ -z "$out" ] || fail "xdg-open's output reached the terminal: $out"
# tamo-cli has ended while the browser still runs: it did not wait for it.
pgrep -f "$work/bin-talk/xdg-open" >/dev/null || fail "tamo-cli waited for the browser to end"
pkill -f "$work/bin-talk/xdg-open" 2>/dev/null || true
[ $status -eq 0 ] && echo "process test: ok"
exit $status
