#!/usr/bin/env bash
# The first command: installs what is missing, builds the programs a person runs
# (optimised: the game, the editor, the maker of a new project and the demo player) and
# makes the sample project. With a display (DISPLAY or WAYLAND_DISPLAY) it plays the sample in
# the game's window; without one it plays the sample's demo replays headless, in the order
# the README lists them, prints a line per replay and saves a few screenshots in
# <build>/demo-shots. QM_JOBS sets the number of build jobs (all cores by default),
# QM_BUILD_DIR the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${QM_BUILD_DIR:-build/release}
jobs=${QM_JOBS:-$(nproc)}

echo "run: checking the packages the build needs"
bash scripts/install-deps.sh

echo "run: configuring an optimised build in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
echo "run: building the game, the editor, the project maker and the sample project with $jobs jobs" \
  "(a first build takes several minutes: see the README)"
ninja -C "$build" -j "$jobs" quillmoor-game quillmoor-editor quillmoor-make-project quillmoor-demo qm_samples

sample="$build/sample/quest"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: playing the sample in a window ($sample)"
  exec "$build/bin/quillmoor-game" --project "$sample"
fi
echo "No display: playing the demo replays of the sample headless."
mkdir -p "$build/demo-shots"
replays=()
for stage in meadow forest cave factory castle; do
  for replay in "$sample/user_data/rpl4/$stage".rpl4_*; do
    [[ -e "$replay" ]] && replays+=("$replay")
  done
done
"$build/tools/demo/quillmoor-demo" --project "$sample" --shots "$build/demo-shots" "${replays[@]}"
