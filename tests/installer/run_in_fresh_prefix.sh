#!/usr/bin/env bash
# Runs a Windows test program in a Wine prefix made for it alone (nothing installed before),
# within the session that scripts/wine-env.sh started: its X display and microphone. The
# prefix and its server are removed again afterwards.
#   run_in_fresh_prefix.sh PROGRAM.exe [ARGS...]
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/wine-env.sh"
if [ -z "${DISPLAY:-}" ]; then
  echo "no Wine session: run it from scripts/test.sh or after wine_env_start" >&2
  exit 1
fi
prefix=$(mktemp -d /tmp/installer-prefix.XXXXXX)
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null; WINEPREFIX=$prefix wineserver -w 2>/dev/null; rm -rf "$prefix"' EXIT
wine_env_prefix "$prefix"
bash "$root/cmake/wine-run.sh" "$@"
