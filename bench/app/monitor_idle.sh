#!/usr/bin/env bash
# Runs monitor_bench.exe in a Wine session and, during its idle phase (mouse connected, no
# reports), reads the monitor's threads from /proc: voluntary context switches (wake-ups) and
# CPU time of each thread over the idle time. Memory: Wine reports no private memory of another
# process, so the figure is the anonymous resident memory (RssAnon) of the monitor's Unix
# process beside that of floor_window.exe, a minimal window program that monitor_bench starts
# the same way in the same session, and the difference: what the monitor costs above the
# least a Wine window program takes.
#   bench/app/monitor_idle.sh [presses] [idle seconds]     (BUILD_ROOT as for scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_ROOT:-$root/build}
presses=${1:-300}
idle=${2:-60}

. "$root/scripts/wine-env.sh"
prefix=$(mktemp -d /tmp/monitor-bench.XXXXXX)
out=$(mktemp)
trap 'wine_env_stop; rm -rf "$prefix" "$out"' EXIT
wine_env_start "$prefix"
wine_env_install_mouse "$build/win"

# The program idles a little longer than the measurement, so that the monitor still runs at the
# second sample.
wine "$build/win/bench/app/monitor_bench.exe" "$presses" $((idle + 10)) >"$out" 2>&1 </dev/null &
bench=$!
until grep -q "^idle start" "$out" 2>/dev/null; do
  kill -0 $bench 2>/dev/null || { cat "$out"; exit 1; }
  sleep 0.2
done
# The Unix process of this session (this prefix) whose command line matches: other Wine
# sessions on the machine may run a monitor too.
session_pid() {
  local p
  for p in $(pgrep -f "$1"); do
    if tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
      echo "$p"
      return
    fi
  done
}
pid=$(session_pid 'monitor-test-.*ZEZURAZ.EXE')
floor=$(session_pid 'floor_window\.exe')
if [ -z "$pid" ] || [ -z "$floor" ]; then
  echo "the monitor or floor_window.exe of this session is not running" >&2
  exit 1
fi
tick=$(getconf CLK_TCK)

anon_mb() { awk '/^RssAnon:/ {printf "%.2f", $2 / 1024}' /proc/"$1"/status; }
# "monitor M MB, minimal window program F MB, difference D MB"
memory() {
  local m f
  m=$(anon_mb "$pid")
  f=$(anon_mb "$floor")
  printf 'monitor %s MB, minimal window program %s MB, difference %s MB' "$m" "$f" \
    "$(awk -v m="$m" -v f="$f" 'BEGIN {printf "%.2f", m - f}')"
}

# tid name voluntary-switches cpu-ticks, one line per thread
sample() {
  local t
  for t in /proc/"$pid"/task/*; do
    printf '%s %s %s %s\n' "${t##*/}" "$(tr ' ' '_' <"$t/comm")" \
      "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status")" \
      "$(awk '{print $14 + $15}' "$t/stat")"
  done
}
before=$(sample)
memory_before=$(memory)
sleep "$idle"
if [ ! -d "/proc/$pid" ] || [ ! -d "/proc/$floor" ]; then
  cat "$out"
  echo "the monitor or floor_window.exe ended during the idle time" >&2
  exit 1
fi
after=$(sample)
memory_after=$(memory)

grep -v '^idle' "$out" || true
echo "anonymous resident memory after the presses: $memory_before"
echo "anonymous resident memory after ${idle} s idle: $memory_after"
echo "monitor threads over ${idle} s idle (Unix pid $pid):"
printf '  %-8s %-18s %10s %10s\n' tid name wake-ups cpu-ms
{ echo "$before" | sed 's/^/b /'; echo "$after" | sed 's/^/a /'; } |
  awk -v tick="$tick" '
    $1 == "b" { w[$2] = $4; c[$2] = $5 }
    $1 == "a" && ($2 in w) {
      printf "  %-8s %-18s %10d %10d\n", $2, $3, $4 - w[$2], ($5 - c[$2]) * 1000 / tick }'
wait $bench || true
grep '^idle end' "$out" || true
