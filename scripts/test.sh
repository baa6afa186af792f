#!/usr/bin/env bash
# The whole test suite: installs what is missing, checks the C/C++ files' format, builds both
# trees, runs the native tests (sanitizers, fuzz targets briefly), then the Windows tests under
# Wine in a throwaway prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" all
build=${BUILD_ROOT:-$root/build}

start=$(date +%s)
status=0
echo "== format (clang-format-14, .clang-format)"
# The tracked files of a git checkout; every C/C++ file outside build trees otherwise.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$root" ls-files -z '*.c' '*.cc' '*.cpp' '*.h' '*.hpp'
else
  (cd "$root" && find . -path ./build -prune -o -type f \
    \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0)
fi | (cd "$root" && xargs -0 -r clang-format-14 --dry-run -Werror) || status=1

echo "== native tests"
ctest --test-dir "$build/native" -L native -j "$(nproc)" --output-on-failure || status=1

echo "== imports of the shipped binaries"
"$root/scripts/check-imports.sh" "$build/win" || status=1

echo "== Windows tests under Wine"
. "$root/scripts/wine-env.sh"
prefix=$(mktemp -d /tmp/monitor-prefix.XXXXXX)
trap 'wine_env_stop; rm -rf "$prefix"' EXIT
wine_env_start "$prefix"
wine_env_install_mouse "$build/win"
# One at a time: the monitor is one instance per session, and the prefix is shared.
ctest --test-dir "$build/win" -L wine --output-on-failure || status=1
echo "== test time: $(( $(date +%s) - start )) s"
exit $status
