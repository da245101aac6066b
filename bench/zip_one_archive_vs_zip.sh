#!/usr/bin/env bash
# Key Z against Info-ZIP `zip -q -m` packing (and deleting) the same 70,000 small files of one
# week of one folder into one archive. Prints the peak memory (and wall and CPU seconds) of both
# and the ratio of the peaks.
#
# usage: bench/zip_one_archive_vs_zip.sh [files (70000)]
# Needs the program built with the bench preset (cmake --preset bench && cmake --build --preset bench).
set -euo pipefail

files=${1:-70000}
root=$(cd "$(dirname "$0")/.." && pwd)
program=$root/build/bench/vorlinde
[[ -x $program ]] || { echo "build the bench preset first: $program is missing" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zip-one-archive-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TZ=UTC LANG=C.UTF-8

python3 "$root/bench/gen_one_week.py" "$work/data/notes" --files "$files"
cp -a "$work/data" "$work/zip-data"
echo "input: one folder of $files files, $(du -sh "$work/data" | cut -f1), $(nproc) cores"

measure() {  # prints "seconds peak-kilobytes cpu-seconds" of the command
  /usr/bin/time -f "%e %M %U %S" -o "$work/time" "$@" >/dev/null
  read -r wall kb user sys < "$work/time"
  echo "$wall $kb $(python3 -c "print(round($user + $sys, 2))")"
}

sync
read -r zip_seconds zip_kb zip_cpu < <(measure bash -c \
  'cd "$1/zip-data/notes" && ls | zip -q -m "$1/zip-data/week.zip" -@' _ "$work")

read -r z_seconds z_kb z_cpu < <(measure env Company=Bench DefaultNoteType=note ExcludeDirectoryNames__0=.git \
  ExcludeSchemes__0=http PersonBirthdayFormat=yyyy-MM-dd PersonCharacters=abc 'PersonTitleFilters=*' \
  WorkingDirectoryName=Vorlinde "$program" "$work/data" Z s)

archives=$(find "$work/data" -name '*.zip')
left=$(find "$work/data" -type f ! -name '*.zip' | wc -l)
entries=$(for archive in $archives; do unzip -Z1 "$archive"; done | wc -l)
echo "zip -q -m: ${zip_seconds} s wall, ${zip_cpu} s CPU, peak ${zip_kb} KB, $(unzip -Z1 "$work/zip-data/week.zip" | wc -l) entries"
echo "key Z:     ${z_seconds} s wall (0.5 s of it the start wait), ${z_cpu} s CPU, peak ${z_kb} KB, $(echo "$archives" | wc -w) archive(s) of $entries entries, $left files left"
python3 -c "import sys; z, a = map(float, sys.argv[1:]); print(f'ratio:     peak memory {z / a:.3f} of zip')" "$z_kb" "$zip_kb"
