#!/bin/sh
# Key B over a generated tree of 100,000 files in 5,000 folders against `find DIR > list`:
# in-process through the benchmark binary, and as whole-program runs (which include the
# worker's fixed 500 ms start-up wait).
# usage: bench/listing_vs_find.sh [WORK_DIR]   (run from the repository root after
#        cmake --preset bench && cmake --build --preset bench)
set -eu
work=${1:-/tmp/vorlinde-bench-listing}
tree=$work/tree
if [ ! -d "$tree" ]; then
  mkdir -p "$work"
  python3 "$(dirname "$0")/../../shared/bench-data/gen_tree.py" "$tree" --files 100000 --folders 5000
fi
sync
VORLINDE_BENCH_TREE=$tree build/bench/bench/HelperSaveOrCopyContentsBench --benchmark_repetitions=3

seconds() { python3 -c 'import time; print(time.monotonic())'; }
runs=5
export Company=Bench DefaultNoteType=note ExcludeDirectoryNames__0=.git ExcludeSchemes__0=http \
  PersonBirthdayFormat=yyyy-MM-dd PersonCharacters=abc PersonTitleFilters='*' WorkingDirectoryName=Vorlinde
start=$(seconds)
i=0; while [ $i -lt $runs ]; do printf F | build/bench/vorlinde "$tree" B s > /dev/null; i=$((i + 1)); done
program=$(python3 -c "print(($(seconds) - $start) / $runs)")
start=$(seconds)
i=0; while [ $i -lt $runs ]; do find "$tree" > "$work/find-list"; i=$((i + 1)); done
find=$(python3 -c "print(($(seconds) - $start) / $runs)")
echo "whole program, key B: ${program} s per run (0.5 s of it the start-up wait)"
echo "find DIR > list:      ${find} s per run"
wc -l "$work/Files.txt" "$work/find-list"
