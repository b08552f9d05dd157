#!/bin/bash
# CPU time of the analyzer window acquiring from its built-in simulated instrument, measured over a span
# after it has settled, for the whole process (window, serial event thread and simulator thread).
#
#   bench/demo-cpu.sh [BUILD-DIR [EXTRA OPTIONS FOR Orvane-MCA]]
#
# Runs under the offscreen platform with a throw-away settings folder, so it needs no display and leaves
# the user's settings alone. SETTLE and SPAN (seconds, default 10 and 10) set the two intervals.
set -euo pipefail

build=${1:-build}
shift || true
program="$build/apps/Orvane-MCA"
settle=${SETTLE:-10}
span=${SPAN:-10}
[ -x "$program" ] || { echo "no $program: build the Orvane-MCA target first" >&2; exit 1; }

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
ticks=$(getconf CLK_TCK)

QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$config" "$program" --simulate --connect --start "$@" \
    >"$config/out.log" 2>&1 &
pid=$!

# utime + stime of all the process's threads, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

sleep "$settle"
start_cpu=$(cpu_ticks)
start_ns=$(date +%s%N)
sleep "$span"
end_cpu=$(cpu_ticks)
end_ns=$(date +%s%N)
kill "$pid"
wait "$pid" 2>/dev/null || true

awk -v c="$((end_cpu - start_cpu))" -v t="$ticks" -v ns="$((end_ns - start_ns))" \
    -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
        s = ns / 1e9
        printf "Orvane-MCA --simulate --connect --start: %.2f s of CPU in %.2f s = %.1f %% of a core (load average %s)\n",
               c / t, s, 100 * c / t / s, load
    }'
