#!/usr/bin/env bash
# Runs a Windows executable under Wine for ctest. The executable's output goes to
# files first: wineserver and its helpers inherit stdio handles, and ctest would
# otherwise wait for them to close the pipes.
out=$(mktemp) err=$(mktemp)
wine "$@" >"$out" 2>"$err" </dev/null
rc=$?
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit $rc
