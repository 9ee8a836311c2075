#!/usr/bin/env bash
# The first command: installs what is missing, builds the programs (optimised: the game
# and the editor) and makes the sample project. With a display (DISPLAY or WAYLAND_DISPLAY) it plays the sample in
# the game's window; without one it plays the sample's demo replays headless, prints a
# line per replay and saves a few screenshots in <build>/demo-shots.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=${QM_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
ninja -C "$build" -j "$(nproc)" quillmoor-game quillmoor-editor quillmoor-demo qm_samples

sample="$build/sample/quest"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$build/bin/quillmoor-game" --project "$sample"
fi
echo "No display: playing the demo replays of the sample headless."
mkdir -p "$build/demo-shots"
"$build/tools/demo/quillmoor-demo" --project "$sample" --shots "$build/demo-shots"
