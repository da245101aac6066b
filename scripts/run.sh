#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and runs it: scripts/run.sh FOLDER [KEY] [s]
# The program reads its settings from the repository root, so it runs there; paths given
# relative to where this script was called from are made absolute first (task keys and the
# silent switch are one character and stay as they are).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" >&2
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target vorlinde -j "$(nproc)" >/dev/null
args=()
for arg in "$@"; do
  if [[ ${#arg} -gt 1 && -e "$arg" ]]; then arg="$(realpath -s -- "$arg")"; fi
  args+=("$arg")
done
cd "$root"
exec "$root/build/release/vorlinde" "${args[@]}"
