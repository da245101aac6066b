#!/usr/bin/env bash
# Checks the rules that keep the layers readable: includes point downward only, platform
# conditionals stay in the platform layer, the code is formatted, and benchmarks reach no
# path outside the repository and its ../shared. Prints each finding; exits 1 when any.
set -uo pipefail
cd "$(dirname "$0")/.."

failed=0
finding() {
  echo "check: $1"
  failed=1
}

# What each layer may include of the program; anything else points upward or sideways.
declare -A allowed=(
  [platform]="platform"
  [settings]="settings"
  [tools]="platform settings tools"
  [notes]="platform settings tools notes"
  [genealogy]="platform settings genealogy"
  [host]="platform settings tools notes genealogy host"
)

check_includes() {
  local file layer target
  while IFS= read -r file; do
    layer=${file#src/}
    layer=${layer%%/*}
    [[ -n ${allowed[$layer]+set} ]] || continue
    while IFS= read -r target; do
      [[ " ${allowed[$layer]} " == *" $target "* ]] || finding "$file includes $target/, above or beside $layer/"
    done < <(sed -nE 's@^[[:space:]]*#[[:space:]]*include[[:space:]]+"([a-z]+)/.*@\1@p' "$file")
  done < <(git ls-files 'src/*/*.cpp' 'src/*/*.hpp' 'src/*/*/*.cpp' 'src/*/*/*.hpp')
}

check_platform_conditionals() {
  local hits
  hits=$(git grep -nE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*(_WIN32|_WIN64|__linux__|__unix__|__APPLE__|_POSIX_|__GNUC__|_MSC_VER)' \
    -- src ':!src/platform' 2>/dev/null)
  [[ -z $hits ]] || finding "platform conditionals outside src/platform/:"$'\n'"$hits"
}

check_format() {
  local file
  while IFS= read -r file; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || finding "$file differs from .clang-format"
  done < <(git ls-files '*.cpp' '*.hpp')
}

check_bench_paths() {
  local hits
  hits=$(git grep -nE '"/(work|home|root|tmp|mnt|srv|opt)/|(^|[^.])/(work|home)/' -- bench 2>/dev/null)
  [[ -z $hits ]] || finding "benchmark paths outside the repository and ../shared:"$'\n'"$hits"
}

check_includes
check_platform_conditionals
check_format
check_bench_paths
if ((failed)); then exit 1; fi
echo "check: layers, platform conditionals, format and benchmark paths are in order"
