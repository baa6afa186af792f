#!/usr/bin/env bash
# Runs monitor_bench.exe in a Wine session and, during its idle phase (mouse connected, no
# reports), reads the monitor's threads from /proc: voluntary context switches (wake-ups) and
# CPU time of each thread over the idle time.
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
# The monitor of this session's prefix: other Wine sessions on the machine may run one too.
pid=
for p in $(pgrep -f 'monitor-test-.*ZEZURAZ.EXE'); do
  if tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$prefix"; then
    pid=$p
    break
  fi
done
[ -n "$pid" ] || { echo "no monitor process of this session"; exit 1; }
tick=$(getconf CLK_TCK)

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
sleep "$idle"
after=$(sample)

grep -v '^idle' "$out" || true
# Wine gives no PrivateUsage for another process; the Unix side's anonymous resident memory is
# the nearest figure (it includes Wine's own libraries' data and heaps).
echo "monitor process memory: $(grep -E '^(RssAnon|VmRSS)' /proc/"$pid"/status | tr -s ' \t\n' ' ')"
echo "monitor threads over ${idle} s idle (Unix pid $pid):"
printf '  %-8s %-18s %10s %10s\n' tid name wake-ups cpu-ms
{ echo "$before" | sed 's/^/b /'; echo "$after" | sed 's/^/a /'; } |
  awk -v tick="$tick" '
    $1 == "b" { w[$2] = $4; c[$2] = $5 }
    $1 == "a" && ($2 in w) {
      printf "  %-8s %-18s %10d %10d\n", $2, $3, $4 - w[$2], ($5 - c[$2]) * 1000 / tick }'
wait $bench || true
grep '^idle end' "$out" || true
