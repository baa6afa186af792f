#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds both trees, runs the native tests
# (sanitizers, fuzz targets briefly), then the Windows tests under Wine in a throwaway prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" all
build=${BUILD_ROOT:-$root/build}

start=$(date +%s)
status=0
echo "== native tests"
ctest --test-dir "$build/native" -L native -j "$(nproc)" --output-on-failure || status=1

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
