#!/usr/bin/env bash
# Builds every fuzz harness as scripts/fuzz.sh builds them (clang, libFuzzer, the
# sanitizers, -Werror) without fuzzing, so that code only clang refuses cannot land
# unseen: the routine build is GCC's, and the corpus replays run under it. Shares
# build/fuzz with scripts/fuzz.sh. With ccache, a build after a small change takes
# seconds; the first one compiles the libraries the harnesses link (a few minutes).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null; then
  echo "check-fuzz-build: the fuzzing build needs clang and libFuzzer: apt-get install clang libclang-rt-dev" >&2
  exit 2
fi
build=build/fuzz
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON \
  "${launcher[@]}" >/dev/null
mapfile -t targets < <(bash scripts/fuzz.sh --list | sed 's/^/fuzz_/')
ninja -C "$build" -j "${QM_JOBS:-$(nproc)}" "${targets[@]}"
echo "check-fuzz-build: ${#targets[@]} harnesses build with clang."
