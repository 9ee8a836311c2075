#!/usr/bin/env bash
# Installs what is missing, builds every target with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite. Then builds the four test
# programs of the thread tests with ThreadSanitizer (in build/tsan, see
# scripts/tsan-common.sh) and runs those tests five times over: about a minute on two
# cores. scripts/test-tsan.sh runs every test under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh

build=${QM_TEST_BUILD_DIR:-build/test}
jobs=${QM_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON
ninja -C "$build" -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 || failed=1
QM_JOBS=$jobs bash scripts/check-fuzz-build.sh || failed=1

source scripts/tsan-common.sh
tsan_configure >/dev/null
ninja -C "$tsan_build" -j "$jobs" "${tsan_thread_targets[@]}"
tsan_run_thread_tests 5 "$jobs" || failed=1

if [ "$failed" -ne 0 ]; then
  echo "test: failures above" >&2
  exit 1
fi
