#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and opens the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The program alone: the tests and the benchmarks are the test command's.
cmake --build build -j"$(nproc)" --target minmax-trainer
exec build/minmax-trainer
