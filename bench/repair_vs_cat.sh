#!/usr/bin/env bash
# Key M on a generated note tree with nothing left to change against `cat` of the same notes:
# CPU seconds (user + system) of whole runs, medians of alternating runs; the program's fixed
# 0.5 s start wait is in its wall time only, reported apart.
#
# usage: bench/repair_vs_cat.sh [notes (10000)] [runs (5)]
# Needs the program built with the bench preset (cmake --preset bench && cmake --build --preset bench).
set -euo pipefail

notes=${1:-10000}
runs=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
program=$root/build/bench/vorlinde
generator=$root/../shared/bench-data/gen_notes.py
[[ -x $program ]] || { echo "build the bench preset first: $program is missing" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/repair-vs-cat-XXXXXX")
trap 'rm -rf "$work"' EXIT
export LANG=C.UTF-8 Company=Bench DefaultNoteType=note ExcludeDirectoryNames__0=.git ExcludeSchemes__0=http \
  PersonBirthdayFormat=yyyy-MM-dd PersonCharacters=abc 'PersonTitleFilters=*' WorkingDirectoryName=Vorlinde

python3 "$generator" "$work/tree" --notes "$notes" --links $((notes * 5)) --seed 1 --shapes > /dev/null
# Earlier runs settle the tree: the run measured is one with nothing to change.
for _ in 1 2 3 4 5 6; do
  "$program" "$work/tree" M s | grep -q "were updated" || break
done
if "$program" "$work/tree" M s | grep -q "were updated"; then echo "the tree does not settle" >&2; exit 1; fi
echo "tree: $notes notes, $(du -sh "$work/tree" | cut -f1), $(nproc) cores"

measure() {  # appends "label wall cpu peak-KB"
  local label=$1; shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" > /dev/null
  read -r wall user sys kb < "$work/time"
  echo "$label $wall $(python3 -c "print($user + $sys)") $kb" >> "$work/times"
}
for _ in $(seq "$runs"); do
  measure program "$program" "$work/tree" M s
  measure cat sh -c 'find "$0" -name "*.md" -print0 | xargs -0 cat' "$work/tree"
done
python3 - "$work/times" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    label, wall, cpu, kb = line.split()
    rows.setdefault(label, []).append((float(wall), float(cpu), int(kb)))
m = lambda label, i: statistics.median(r[i] for r in rows[label])
print(f"key M: {m('program', 1):.3f} s CPU, {m('program', 0):.3f} s wall (0.5 s of it the start wait), peak {m('program', 2)} KB")
print(f"cat:   {m('cat', 1):.3f} s CPU, {m('cat', 0):.3f} s wall")
print(f"ratio: CPU {m('program', 1) / m('cat', 1):.3f}, wall without the wait {(m('program', 0) - 0.5) / m('cat', 0):.3f}")
PY
