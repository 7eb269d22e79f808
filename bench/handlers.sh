#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs bench-handlers on the offscreen platform and on a real X server
# (Xvfb, as pupils run the program), and with a second build, that build and
# this one alternately in one sitting: the medians of the runs, the ratio
# new / base of each case, and each case beside its floors (one fill of the
# window, one fill and one copy of the chart square) measured in the same run.
# Usage: bench/handlers.sh [NEW_BUILD_DIR [BASE_BUILD_DIR]] (default: build-bench)
# Environment: RUNS (alternations, default 3), PLATFORMS (default "offscreen xcb"),
# BENCH_ARGS (passed to each run, default a short minimum time per case).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh libbenchmark-dev xvfb xauth x11-utils
new=${1:-build-bench}/bench/bench-handlers
base=${2:+$2/bench/bench-handlers}
runs=${RUNS:-3}
read -r -a args <<<"${BENCH_ARGS:---benchmark_min_time=0.05}"
work=$(mktemp -d)
. scripts/xvfb.sh
start_xvfb 7680x4320x24
# The server and the program each on a processor of its own: moved about
# between processors by the scheduler, the same two builds give ratios far
# apart from one sitting to the next. Each case also counts the server's
# time on the processor (server_ms).
pin=()
mapfile -t cpus < <(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' | awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }')
if [ ${#cpus[@]} -ge 4 ]; then
    taskset -pc "${cpus[-1]}" "$xvfb_pid" >/dev/null
    pin=(taskset -c "${cpus[-2]}")
fi
export BENCH_SERVER_PID=$xvfb_pid
# The server resets once its last client leaves: one client stays connected.
xprop -root -spy >/dev/null 2>&1 &
keeper=$!
trap 'kill $keeper $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT

# The table bench-handlers prints last: case, size, median in ms.
table() { awk '$1 == "case" { on = 1; next } on && NF >= 4 { print $1, $2, $3 }'; }

for platform in ${PLATFORMS:-offscreen xcb}; do
    for run in $(seq "$runs"); do
        for build in new ${base:+base}; do
            program=$new
            [ "$build" = base ] && program=$base
            QT_QPA_PLATFORM=$platform "${pin[@]}" "$program" "${args[@]}" 2>/dev/null | table >"$work/$platform-$build-$run"
        done
    done
    echo "== $platform, medians of $runs runs${base:+, alternating with $base}"
    printf "%-16s %-10s %10s %10s %9s %8s %11s\n" case size "new ms" "base ms" new/base /fill /fill+copy
    for build in new ${base:+base}; do
        cat "$work/$platform-$build"-* | awk -v build="$build" '{ print build, $1, $2, $3 }'
    done | awk '
        function median(list,   n, v, i, j, t) {
            n = split(list, v, " ")
            for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        { key = $2 " " $3; times[$1, key] = times[$1, key] " " $4; if (!(key in seen)) { seen[key] = 1; order[++n] = key } }
        END {
            for (i = 1; i <= n; i++) {
                split(order[i], k, " ")
                if (k[1] == "FillWindow" || k[1] == "CopyChart") continue
                t = median(times["new", order[i]])
                fill = median(times["new", "FillWindow " k[2]]); copy = median(times["new", "CopyChart " k[2]])
                b = (("base", order[i]) in times) ? median(times["base", order[i]]) : 0
                printf "%-16s %-10s %10.3f %10s %9s %7.2fx %10.2fx\n", k[1], k[2], t, b ? sprintf("%.3f", b) : "-",
                    b ? sprintf("%.2fx", t / b) : "-", t / fill, t / (fill + copy)
            }
        }' | sort -k1,1 -k2,2n
done
