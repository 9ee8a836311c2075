#!/usr/bin/env bash
# Builds every target with ThreadSanitizer and runs the whole test suite under it; then
# runs the tests of threads, mutexes, the thread wrapper and the threaded stage load
# again and again, since a race shows only in some runs.
#
#   bash scripts/test-tsan.sh              # the suite once, the thread tests 20 times
#   bash scripts/test-tsan.sh --repeat 200 # the thread tests 200 times
#
# Any report of ThreadSanitizer (a data race, a lock-order inversion, a use of a
# destroyed mutex) fails the run, except those inside libraries named in
# scripts/tsan-suppressions.txt. Both steps run even when the first fails, and the run
# fails when either did. The build lives in build/tsan (QM_TSAN_BUILD_DIR), apart from
# the AddressSanitizer build of scripts/test.sh: the two cannot be mixed.
set -euo pipefail
cd "$(dirname "$0")/.."

repeat=20
while [ $# -gt 0 ]; do
  case "$1" in
    --repeat)
      repeat=${2:?--repeat needs a count}
      shift 2
      ;;
    *)
      echo "usage: $0 [--repeat N]" >&2
      exit 2
      ;;
  esac
done

bash scripts/install-deps.sh

build=${QM_TSAN_BUILD_DIR:-build/tsan}
jobs=${QM_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_C_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
ninja -C "$build" -j "$jobs"

# halt_on_error: the first report ends the program with a failure (exit code 66). The
# suppressions go with options given from outside too; the path is absolute, as programs
# the tests start run in folders of their own.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:history_size=4}:suppressions=$PWD/scripts/tsan-suppressions.txt"

# This ThreadSanitizer cannot map its shadow memory when the kernel randomises
# addresses with more than 28 bits; the tests then run without that randomisation.
run=()
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)" -gt 28 ]; then
  run=(setarch "$(uname -m)" -R)
fi

failed=0
"${run[@]}" ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 || failed=1

# The tests that start threads, run many times over.
thread_tests='^(Threads|Messages|Events|SentMessages|RuntimeFolder|ThreadWrapper|StageRecovery|HeadlessHost)\.'
"${run[@]}" ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 -R "$thread_tests" \
  --repeat "until-fail:$repeat" || failed=1

if [ "$failed" -ne 0 ]; then
  echo "test-tsan: failures above" >&2
  exit 1
fi
