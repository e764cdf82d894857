#!/usr/bin/env bash
# `tamo-cli build --json`: stdout holds one JSON object and nothing else, and its numbers are
# those of the files on disk: what a build made by kind, the pictures it left out and why, what
# a later build deleted, where the gallery is and which page opens it.
set -euo pipefail
cli=$1
samples=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tamo-json-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$work/pics"
status=0
fail() { echo "build json test: $*" >&2; status=1; }

ls "$samples"/*.jpg | head -n 6 | xargs -I{} cp {} "$work/pics/"
# A picture cut short: the build leaves it out and goes on.
head -c 300 "$(ls "$samples"/*.jpg | head -n 1)" >"$work/pics/broken.jpg"

# Runs a build with --json; its stdout, stderr and exit code go to $work/NAME.{json,err,code}.
build() {
  local name=$1
  shift
  set +e
  "$cli" build "$@" --json >"$work/$name.json" 2>"$work/$name.err"
  echo $? >"$work/$name.code"
  set -e
}
# The files below the output folder, one relative path a line.
files() { (cd "$work/out" && find . -type f -o -type l | sed 's|^\./||' | sort); }

build first "$work/pics" -o "$work/out"
files >"$work/first.files"
rm "$work/pics/broken.jpg" "$(ls "$work"/pics/*.jpg | head -n 1)" "$(ls "$work"/pics/*.jpg | tail -n 1)"
build second "$work/pics" -o "$work/out"
files >"$work/second.files"
build missing "$work/no-such-folder"
build usage "$work/pics" --jobs=0

/usr/bin/python3 - "$work" <<'PY' || status=1
import json, os, sys

work = sys.argv[1]
out = os.path.realpath(os.path.join(work, "out"))
problems = []

def check(ok, what):
    if not ok:
        problems.append(what)

def run(name):
    with open(os.path.join(work, name + ".json")) as f:
        text = f.read()
    with open(os.path.join(work, name + ".code")) as f:
        code = int(f.read())
    try:
        summary = json.loads(text)  # the whole of stdout: no other text beside the object
    except ValueError as e:
        problems.append(f"{name}: stdout is not one JSON object ({e}): {text!r}")
        summary = None
    return summary, code

def listed(name):
    with open(os.path.join(work, name + ".files")) as f:
        return set(f.read().split("\n")) - {""}

def kind(paths, folder, suffix=""):
    return len([p for p in paths if p.startswith(folder + "/") and p.endswith(suffix)])

def check_counts(name, s, on_disk):
    f = s["files"]
    check(f["images"] == kind(on_disk, "images"), f"{name}: images {f['images']}")
    check(f["thumbnails"] == kind(on_disk, "thumbs"), f"{name}: thumbnails {f['thumbnails']}")
    pages = len([p for p in on_disk if p.endswith(".htm") and "/" not in p]) + kind(on_disk, "pages")
    check(f["pages"] == pages, f"{name}: pages {f['pages']}, {pages} on disk")
    check(f["copied"] == kind(on_disk, "graphics"), f"{name}: copied {f['copied']}")
    check(f["made"] == f["images"] + f["thumbnails"] + f["pages"] + f["copied"],
          f"{name}: made is not the sum of its kinds")
    # A build into a folder that it clears first makes every file there.
    check(f["made"] == len(on_disk), f"{name}: made {f['made']}, {len(on_disk)} files on disk")
    check(f["kept"] == 0, f"{name}: kept {f['kept']}")  # a full build keeps nothing
    check(s["output_folder"] == out, f"{name}: output folder {s['output_folder']}")
    check(os.path.isfile(s["start_page"]) and os.path.dirname(s["start_page"]) == out,
          f"{name}: start page {s['start_page']}")
    check(isinstance(s["seconds"], (int, float)) and s["seconds"] >= 0, f"{name}: seconds")

first, code = run("first")
if first:
    on_disk = listed("first")
    check(code == 1, f"first: exit code {code} with a picture left out")
    check(first["result"] == "ok" and first["error"] is None, f"first: {first['result']}")
    check(first["pictures"] == 6, f"first: pictures {first['pictures']}")
    # One image a picture, beside the further sizes in the scale subfolders.
    ones = [p for p in on_disk if p.startswith("images/") and p.count("/") == 1]
    check(len(ones) == 6, "first: not 6 images on disk")
    check(len(first["failed"]) == 1 and
          first["failed"][0]["picture"] == os.path.join(work, "pics", "broken.jpg") and
          first["failed"][0]["reason"], f"first: failed {first['failed']}")
    check(first["files"]["deleted"] == 0, f"first: deleted {first['files']['deleted']}")
    check_counts("first", first, on_disk)

second, code = run("second")
if second:
    gone = listed("first") - listed("second")
    check(code == 0, f"second: exit code {code}")
    check(second["pictures"] == 4 and second["failed"] == [], f"second: {second['pictures']}")
    check(len(gone) > 0 and second["files"]["deleted"] == len(gone),
          f"second: deleted {second['files']['deleted']}, {len(gone)} files gone")
    check_counts("second", second, listed("second"))

missing, code = run("missing")
if missing:
    check(code == 1, f"missing: exit code {code}")
    check(missing["result"] == "failed" and "no such folder" in (missing["error"] or ""),
          f"missing: {missing['result']} {missing['error']}")
    check(missing["output_folder"] is None and missing["start_page"] is None,
          "missing: names a gallery it did not build")

with open(os.path.join(work, "usage.json")) as f:
    check(f.read() == "", "a usage error printed a summary")
with open(os.path.join(work, "usage.code")) as f:
    check(f.read().strip() == "2", "a usage error did not exit with 2")

for p in problems:
    print("build json test: " + p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY

# The human lines stay on stderr: the picture left out is named there.
grep -q "broken.jpg" "$work/first.err" || fail "the picture left out is not on stderr: $(cat "$work/first.err")"
[ $status -eq 0 ] && echo "build json test: ok"
exit $status
