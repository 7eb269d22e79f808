#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, then builds warning-free and runs every test,
# once plainly and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh libbenchmark-dev
jobs="${JOBS:-$(nproc)}"

cmake -S . -B build-test -DMINMAX_WERROR=ON
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs"

# It installs as a desktop program does.
scripts/install-check.sh build-test

# Assistive technology sees the chart's points and hears a judged press,
# through the real AT-SPI bus.
BUILD=build-test scripts/orca-transcript.sh check
# The chart's sounds, heard in the real window through a private PulseAudio
# server, then through PipeWire, which most pupils' desktops run.
BUILD=build-test scripts/sound-check.sh check pulseaudio
BUILD=build-test scripts/sound-check.sh check pipewire

# It packages, passes Debian's checks, installs and starts on X and Wayland as
# a school's administrator would have it, and is removed again: the machine's
# packages are left as they were.
JOBS="$jobs" scripts/package.sh --check
# Two builds of the package from two copies of the sources give the same bytes.
JOBS="$jobs" scripts/reproducible-check.sh
# The same checks on Debian 13, in a chroot made afresh from apt's archive.
JOBS="$jobs" scripts/debian13-check.sh

cmake -S . -B build-sanitize -DMINMAX_WERROR=ON -DMINMAX_SANITIZE=ON -DMINMAX_FUZZ_EVENTS=200000
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
