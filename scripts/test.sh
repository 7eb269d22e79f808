#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the tests in tiers, fastest first, and stops at the first that fails:
#   quick     build warning-free, then the unit and window tests; installs
#             nothing, needs no root and no network
#   sanitize  the same under AddressSanitizer and UndefinedBehaviorSanitizer,
#             with a longer event fuzz
#   desktop   the real window: what it installs, what assistive technology
#             sees and hears through AT-SPI, its sounds through PulseAudio
#             and through PipeWire
#   package   the Debian package: built, lintian, then installed, started
#             and purged only in throwaway chroots, its bytes the same from
#             two different builds, and all of it again on Debian 13
#   test.sh [TIER ...]   every tier when none is named
# Every tier but quick first installs from Debian's packages what it lacks.
set -euo pipefail
cd "$(dirname "$0")/.."
all=(quick sanitize desktop package)
[ $# -gt 0 ] || set -- "${all[@]}"
for tier in "$@"; do
    [[ " ${all[*]} " == *" $tier "* ]] || { echo "usage: $0 [${all[*]// /|} ...]" >&2; exit 2; }
done
export JOBS="${JOBS:-$(nproc)}"

# ctest's own lines only when something fails, and its summary.
run_ctest() {
    local build=$1 log
    log=$(mktemp)
    if ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$JOBS" >"$log" 2>&1; then
        grep -E '^[0-9]+% tests passed' "$log"
        rm -f "$log"
    else
        cat "$log"
        rm -f "$log"
        return 1
    fi
}

build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DMINMAX_WERROR=ON "$@" >/dev/null ||
        { echo "cmake could not configure $dir: are the build dependencies there (scripts/install-deps.sh)?" >&2; return 1; }
    cmake --build "$dir" -j"$JOBS" >"$dir/build.log" 2>&1 || { tail -n 60 "$dir/build.log" >&2; return 1; }
    echo "Built $dir warning-free"
}

tier_quick() {
    build build-test
    run_ctest build-test
}

tier_sanitize() {
    scripts/install-deps.sh
    build build-sanitize -DMINMAX_SANITIZE=ON -DMINMAX_FUZZ_EVENTS=200000
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_ctest build-sanitize
}

tier_desktop() {
    # Google Benchmark builds bench-sound-keys, the key handler's timing that
    # the sound check runs beside the server; configured again, the build
    # finds it.
    scripts/install-deps.sh libbenchmark-dev
    build build-test
    scripts/install-check.sh build-test
    # What assistive technology sees of the chart, and hears of a press.
    BUILD=build-test scripts/orca-transcript.sh check
    # The chart's sounds heard through a private PulseAudio server, then
    # through PipeWire, which most pupils' desktops run.
    sound_check pulseaudio
    sound_check pipewire
}

# A fault of the sound check's own (exit 3: a server that crashes or ends by
# itself, as PulseAudio 16.1 now and then does) is given one more run; a
# fault of the program's fails at once.
sound_check() {
    local status=0
    BUILD=build-test scripts/sound-check.sh check "$1" || status=$?
    if [ "$status" -eq 3 ]; then
        echo "The sound check's harness failed on $1 (above), not the program: once more."
        status=0
        BUILD=build-test scripts/sound-check.sh check "$1" || status=$?
        [ "$status" -ne 3 ] || echo "The sound check's harness failed on $1 twice." >&2
    fi
    return "$status"
}

# What the package checks must leave as it was: the machine's packages, once
# their own tools are in, and what is mounted where.
machine() {
    dpkg --get-selections
    findmnt -rn -o TARGET,SOURCE,FSTYPE | LC_ALL=C sort
}

tier_package() {
    scripts/install-deps.sh dpkg-dev file lintian devscripts appstream mmdebstrap piuparts \
        reprotest faketime disorderfs diffoscope-minimal
    local before
    before=$(mktemp)
    machine >"$before"
    scripts/package.sh --check
    scripts/reproducible-check.sh
    scripts/debian13-check.sh
    if ! machine | diff "$before" - >&2; then
        rm -f "$before"
        echo "the package checks changed this machine's packages or mounts (above)" >&2
        return 1
    fi
    rm -f "$before"
    echo "This machine's packages and mounts are as they were before the package checks."
}

passed=()
current=""
summary() {
    local status=$? line
    line="Tiers passed: ${passed[*]:-none}"
    [ "$status" -eq 0 ] || line+="; failed: ${current:-before any tier}"
    echo
    echo "$line"
    echo "tiers: ${#passed[@]} passed, $((status == 0 ? 0 : 1)) failed"
}
trap summary EXIT
for tier in "$@"; do
    current=$tier
    echo "=== Tier $tier"
    start=$SECONDS
    "tier_$tier"
    passed+=("$tier ($((SECONDS - start)) s)")
done
current=""
