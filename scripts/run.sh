#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds with JOBS parallel jobs (all cores when
# unset), and opens the window on the desktop's display.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] ||
    { echo "run.sh opens a window: it needs a desktop session (DISPLAY or WAYLAND_DISPLAY)" >&2; exit 1; }
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The program alone: the tests and the benchmarks are the test command's.
cmake --build build -j"${JOBS:-$(nproc)}" --target minmax-trainer
exec build/minmax-trainer
