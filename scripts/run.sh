#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs the main job.
# Until the game program exists the main job is the smoke check: the test suite of an
# optimised build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=${QM_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
ninja -C "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
