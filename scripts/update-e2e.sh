#!/usr/bin/env bash
# Writes the committed checkpoint digests and frame checksums of the end-to-end tests
# (tests/e2e/expected/NAME.txt and NAME.frames.txt) again from the demo replays of the
# sample. Run it only when a change is meant to change how the demos play or look (an
# engine or drawing change, a changed key script or sample), and say why in the commit
# message. The frames behind the checksums are saved in <build>/e2e-frames to look at.
# Uses the test build (QM_TEST_BUILD_DIR, default build/test).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${QM_TEST_BUILD_DIR:-build/test}
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON
fi
ninja -C "$build" -j "${QM_JOBS:-3}" quillmoor-demo qm_samples
# A copy of the built sample, so that the build's own stays as the build made it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/sample/quest" "$work/quest"
rm -f tests/e2e/expected/*.txt
rm -rf "$build/e2e-frames" && mkdir -p "$build/e2e-frames"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} \
  "$build/tools/demo/quillmoor-demo" --project "$work/quest" --write-expected tests/e2e/expected \
  --shots "$build/e2e-frames"
git status --short tests/e2e/expected
