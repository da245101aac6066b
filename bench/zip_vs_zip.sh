#!/usr/bin/env bash
# Key Z against Info-ZIP `zip -q` packing the same weekly groups of the same input, side by side.
# Prints the seconds and peak memory of both and the ratio of the whole run to the zip runs.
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
echo "input: $folders folders x $files files, $(du -sh "$work/data" | cut -f1)"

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

measure() {  # prints "seconds peak-kilobytes" of the command
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
  cat "$work/time"
}

sync
mkdir "$work/zipped"
read -r zip_seconds zip_kb < <(measure bash -c '
  for list in "$1"/lists/*; do
    base=$(basename "$list"); folder=${base%%__*}; key=${base#*__}
    (cd "$1/data/$folder" && zip -q "$1/zipped/$base.zip" -@ < "$list")
  done' _ "$work")
read -r zip_sync_seconds _ < <(measure sync)

env Company=Bench DefaultNoteType=note ExcludeDirectoryNames__0=.git ExcludeSchemes__0=http \
  PersonBirthdayFormat=yyyy-MM-dd PersonCharacters=abc 'PersonTitleFilters=*' WorkingDirectoryName=Vorlinde \
  /usr/bin/time -f "%e %M" -o "$work/time" "$program" "$work/data" Z s >/dev/null
read -r z_seconds z_kb < "$work/time"

left=$(find "$work/data" -type f ! -name '*.zip' | wc -l)
archives=$(find "$work/data" -name '*.zip' | wc -l)
echo "zip -q:  ${zip_seconds} s (+ ${zip_sync_seconds} s to flush its output), peak ${zip_kb} KB, $(ls "$work/zipped" | wc -l) archives"
echo "key Z:   ${z_seconds} s (archives flushed before the files are deleted), peak ${z_kb} KB, $archives archives, $left files left"
python3 -c "import sys; z, a, b = map(float, sys.argv[1:]); print(f'ratio:   {z / a:.3f} of zip alone, {z / (a + b):.3f} of zip and its flush')" \
  "$z_seconds" "$zip_seconds" "$zip_sync_seconds"
