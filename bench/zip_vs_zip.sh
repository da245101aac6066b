#!/usr/bin/env bash
# Key Z against Info-ZIP `zip -q -m` packing (and deleting) the same weekly groups of the same
# input, side by side. Prints the wall seconds, CPU seconds and peak memory of both and the ratios,
# with the program's fixed 0.5 s start wait reported apart, and the number of cores.
#
# usage: bench/zip_vs_zip.sh [files-per-folder (2000)] [max-kb (1024)] [folders (10)]
# Needs the program built with the bench preset (cmake --preset bench && cmake --build --preset bench).
set -euo pipefail

files=${1:-2000}
max_kb=${2:-1024}
folders=${3:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
program=$root/build/bench/vorlinde
generator=$root/../shared/bench-data/gen_dated_files.py
[[ -x $program ]] || { echo "build the bench preset first: $program is missing" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zip-vs-zip-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TZ=UTC LANG=C.UTF-8

python3 "$generator" "$work/data" --folders "$folders" --files "$files" --max-kb "$max_kb"
cp -a "$work/data" "$work/zip-data"
echo "input: $folders folders x $files files, $(du -sh "$work/data" | cut -f1), $(nproc) cores"

# The groups key Z forms for this input: every name carries its date, so each file goes into
# the archive of its folder and the (Sunday-first) week of its last-write time.
python3 - "$work/data" "$work/lists" <<'PY'
import datetime, os, sys
data, lists = sys.argv[1], sys.argv[2]
os.makedirs(lists)
for folder in sorted(os.listdir(data)):
    groups = {}
    for name in sorted(os.listdir(os.path.join(data, folder))):
        when = datetime.datetime.utcfromtimestamp(os.stat(os.path.join(data, folder, name)).st_mtime)
        jan1 = datetime.date(when.year, 1, 1)
        week = ((when.date() - jan1).days + (jan1.weekday() + 1) % 7) // 7 + 1
        groups.setdefault(f"{when.year}_Week_{week:02d}", []).append(name)
    for key, names in groups.items():
        with open(os.path.join(lists, f"{folder}__{key}"), "w") as out:
            out.write("\n".join(names) + "\n")
PY

measure() {  # prints "seconds peak-kilobytes cpu-seconds" of the command
  /usr/bin/time -f "%e %M %U %S" -o "$work/time" "$@" >/dev/null
  read -r wall kb user sys < "$work/time"
  echo "$wall $kb $(python3 -c "print(round($user + $sys, 2))")"
}

sync
mkdir "$work/zipped"
read -r zip_seconds zip_kb zip_cpu < <(measure bash -c '
  for list in "$1"/lists/*; do
    base=$(basename "$list"); folder=${base%%__*}; key=${base#*__}
    (cd "$1/zip-data/$folder" && zip -q -m "$1/zipped/$base.zip" -@ < "$list")
  done' _ "$work")
read -r zip_sync_seconds _ _ < <(measure sync)

read -r z_seconds z_kb z_cpu < <(measure env Company=Bench DefaultNoteType=note ExcludeDirectoryNames__0=.git \
  ExcludeSchemes__0=http PersonBirthdayFormat=yyyy-MM-dd PersonCharacters=abc 'PersonTitleFilters=*' \
  WorkingDirectoryName=Vorlinde "$program" "$work/data" Z s)

left=$(find "$work/data" -type f ! -name '*.zip' | wc -l)
archives=$(find "$work/data" -name '*.zip' | wc -l)
echo "zip -q -m: ${zip_seconds} s wall (+ ${zip_sync_seconds} s to flush its output), ${zip_cpu} s CPU, peak ${zip_kb} KB, $(ls "$work/zipped" | wc -l) archives"
echo "key Z:     ${z_seconds} s wall (0.5 s of it the start wait; archives flushed before the files are deleted), ${z_cpu} s CPU, peak ${z_kb} KB, $archives archives, $left files left"
python3 -c "
import sys
z, a, b, zc, ac = map(float, sys.argv[1:])
print(f'ratio:     wall {(z - 0.5) / a:.3f} of zip without the start wait ({z / a:.3f} with it), {(z - 0.5) / (a + b):.3f} of zip and its flush; CPU {zc / ac:.3f}')" \
  "$z_seconds" "$zip_seconds" "$zip_sync_seconds" "$z_cpu" "$zip_cpu"
