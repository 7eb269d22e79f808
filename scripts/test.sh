#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, then builds warning-free and runs every test,
# once plainly and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh desktop-file-utils appstream libbenchmark-dev
jobs="$(nproc)"

cmake -S . -B build-test -DMINMAX_WERROR=ON
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs"

# It installs as a desktop program does.
staging="$(mktemp -d)"
trap 'rm -rf "$staging"' EXIT
cmake --install build-test --prefix "$staging" >/dev/null
desktop-file-validate "$staging"/share/applications/*.desktop
# --strict: an info, such as one on the controls, fails too.
appstreamcli validate --no-net --strict "$staging"/share/metainfo/*.metainfo.xml
test -x "$staging/bin/minmax-trainer"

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

cmake -S . -B build-sanitize -DMINMAX_WERROR=ON -DMINMAX_SANITIZE=ON -DMINMAX_FUZZ_EVENTS=200000
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
