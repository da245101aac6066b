#!/bin/sh
# Key B over a generated tree against `find` with the same selection: folders and files against
# `find DIR > list`, files against `find DIR -type f > list`. In-process through the benchmark
# binary, and as whole-program runs: CPU seconds (user + system) and peak memory, medians of
# alternating runs; the wall time holds the program's fixed 0.5 s start wait, reported apart.
# usage: bench/listing_vs_find.sh [WORK_DIR] [FILES (100000)] [FOLDERS (FILES / 20)] [RUNS (5)]
#        (run from the repository root after cmake --preset bench && cmake --build --preset bench)
set -eu
work=${1:-/tmp/vorlinde-bench-listing}
files=${2:-100000}
folders=${3:-$((files / 20))}
runs=${4:-5}
tree=$work/tree-$files
if [ ! -d "$tree" ]; then
  mkdir -p "$work"
  python3 "$(dirname "$0")/../../shared/bench-data/gen_tree.py" "$tree" --files "$files" --folders "$folders"
fi
sync
echo "tree: $files files in $folders folders, $(nproc) cores"
VORLINDE_BENCH_TREE=$tree build/bench/bench/HelperSaveOrCopyContentsBench --benchmark_repetitions=3

export Company=Bench DefaultNoteType=note ExcludeDirectoryNames__0=.git ExcludeSchemes__0=http \
  PersonBirthdayFormat=yyyy-MM-dd PersonCharacters=abc PersonTitleFilters='*' WorkingDirectoryName=Vorlinde
times=$work/times
measure() {  # appends "label wall cpu peak-KB" of the command to $times
  label=$1; shift
  /usr/bin/time -f "$label %e %U %S %M" -o "$work/time" "$@" > /dev/null
  read -r l wall user sys kb < "$work/time"
  echo "$l $wall $(python3 -c "print($user + $sys)") $kb" >> "$times"
}
: > "$times"
find "$tree" > /dev/null  # a warm cache for both sides
i=0
while [ $i -lt "$runs" ]; do
  measure program-both sh -c 'printf B | "$0" "$1" B s' build/bench/vorlinde "$tree"
  measure find-both sh -c 'find "$0" > "$1"' "$tree" "$work/find-both"
  measure program-files sh -c 'printf F | "$0" "$1" B s' build/bench/vorlinde "$tree"
  measure find-files sh -c 'find "$0" -type f > "$1"' "$tree" "$work/find-files"
  i=$((i + 1))
done
python3 - "$times" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    label, wall, cpu, kb = line.split()
    rows.setdefault(label, []).append((float(wall), float(cpu), int(kb)))
median = lambda label, i: statistics.median(r[i] for r in rows[label])
for what in ("both", "files"):
    p, f = f"program-{what}", f"find-{what}"
    print(f"{what:5}: key B {median(p, 1):.3f} s CPU, {median(p, 0):.3f} s wall (0.5 s of it the start wait), "
          f"peak {median(p, 2)} KB; find {median(f, 1):.3f} s CPU, {median(f, 0):.3f} s wall, peak {median(f, 2)} KB; "
          f"CPU ratio {median(p, 1) / median(f, 1):.3f}, wall ratio without the wait {(median(p, 0) - 0.5) / median(f, 0):.3f}")
PY
wc -l "$(dirname "$tree")/Both.txt" "$work/find-both" "$(dirname "$tree")/Files.txt" "$work/find-files"
