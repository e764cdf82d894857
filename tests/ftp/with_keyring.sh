#!/bin/sh
# Runs a test program inside a private D-Bus session with a keyring daemon unlocked by a test
# password, in a throw-away home so that no real keyring is touched. When the daemon cannot
# start, the program runs anyway and skips its store tests with a message.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/tamo-keyring.XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
       XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
if ! command -v dbus-run-session >/dev/null 2>&1; then
  exec "$@"
fi
exec dbus-run-session -- sh -c '
  printf "%s" "tamo-test-keyring" |
    gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  exec "$@"' sh "$@"
