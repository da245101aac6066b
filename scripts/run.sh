#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and runs it: scripts/run.sh FOLDER [KEY] [s]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" >&2
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target vorlinde -j "$(nproc)" >/dev/null
cd "$root"
exec "$root/build/release/vorlinde" "$@"
