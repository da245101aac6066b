#!/usr/bin/env bash
# Key G against the npm package `gedcom` parsing the same generated GEDCOM file, side by side,
# at two sizes to show how the time grows. Prints seconds and peak memory of both.
#
# usage: bench/genealogy_vs_gedcom.sh [persons (100000)] [families (40000)] [peer folder] [runs (5)]
# The peer is the folder where `npm install gedcom` was run (default build/bench-peer); the
# comparison with it is skipped when it is missing. Runs the program of the bench preset
# (cmake --preset bench && cmake --build --preset bench), else the release one. Each figure is
# the median of `runs` runs, as a shared machine's load makes single runs vary; each run of key G
# starts without the outputs of the one before. The tree is made under ${TMPDIR:-/tmp}: on a disk,
# key G's time holds the flush of its outputs (about 140 MB) before each takes its name, which the
# peer, writing nothing, does not have; TMPDIR=/dev/shm measures both in memory.
set -euo pipefail

persons=${1:-100000}
families=${2:-40000}
root=$(cd "$(dirname "$0")/.." && pwd)
peer=${3:-$root/build/bench-peer}
runs=${4:-5}
program=$root/build/bench/vorlinde
[[ -x $program ]] || program=$root/build/release/vorlinde
generator=$root/bench/gen_gedcom.py
[[ -x $program ]] || { echo "build the program first: $program is missing" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/genealogy-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TZ=UTC LANG=C.UTF-8

median() {  # numbers on stdin -> their median
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

median_of_runs() {  # command... -> "median-seconds median-peak-kilobytes"
  : >"$work/runs"
  for ((i = 0; i < runs; i++)); do "$@" >>"$work/runs"; done
  printf '%s %.0f\n' "$(cut -d' ' -f1 "$work/runs" | median)" "$(cut -d' ' -f2 "$work/runs" | median)"
}

run_key_g() {  # folder -> "seconds peak-kilobytes"
  rm -rf "${1:?}/$(basename "$1")"
  env Company=Bench DefaultNoteType=note ExcludeDirectoryNames__0=.git ExcludeSchemes__0=http \
    PersonBirthdayFormat=yyyy-MM-dd_HH-mm PersonCharacters=abc 'PersonTitleFilters=*' WorkingDirectoryName=Vorlinde \
    /usr/bin/time -f "%e %M" -o "$work/time" "$program" "$1" G s >"$work/log"
  if grep -q '^fail:' "$work/log"; then cat "$work/log" >&2; exit 1; fi
  cat "$work/time"
}

run_peer() {  # file -> "seconds peak-kilobytes"
  (cd "$peer" && /usr/bin/time -f "%e %M" -o "$work/time" node -e '
    const fs = require("fs");
    const tree = require("gedcom").parse(fs.readFileSync(process.argv[1], "utf8"));
    if (tree.children.length < 2) process.exit(1);' "$1")
  cat "$work/time"
}

# The worker waits half a second before it runs a task; that wait is not the task's time.
startup=0.5

for scale in 1 10; do
  n=$((persons * scale / 10)); f=$((families * scale / 10))
  folder=$work/Tree$n
  mkdir -p "$folder"
  python3 "$generator" "$folder/Tree$n.ged" --persons "$n" --families "$f"
  sync
  read -r g_seconds g_kb < <(median_of_runs run_key_g "$folder")
  task=$(echo "$g_seconds - $startup" | bc)
  echo "key G, $n persons, $f families ($(du -h "$folder/Tree$n.ged" | cut -f1)), median of $runs runs: ${task} s (+${startup} s start-up wait), peak $((g_kb / 1024)) MiB"
  eval "task_$scale=$task"
  if [[ -f $peer/node_modules/gedcom/package.json ]]; then
    read -r p_seconds p_kb < <(median_of_runs run_peer "$folder/Tree$n.ged")
    echo "  gedcom (npm) parse: ${p_seconds} s, peak $((p_kb / 1024)) MiB;" \
      "key G is $(echo "scale=2; $p_seconds / $task" | bc)x as fast at $(echo "scale=2; $g_kb / $p_kb" | bc) of its memory"
  else
    echo "  gedcom (npm) not found in $peer: run 'npm install gedcom' there to compare"
  fi
  rm -rf "$folder"
done
echo "growth: 10x the persons took $(echo "scale=2; $task_10 / $task_1" | bc)x the time"
