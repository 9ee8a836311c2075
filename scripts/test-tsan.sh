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
# fails when either did. Settings and build folder: scripts/tsan-common.sh.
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
source scripts/tsan-common.sh

jobs=${QM_JOBS:-$(nproc)}
tsan_configure
ninja -C "$tsan_build" -j "$jobs"

failed=0
"${tsan_run[@]}" ctest --test-dir "$tsan_build" --output-on-failure -j "$jobs" --timeout 600 || failed=1
tsan_run_thread_tests "$repeat" "$jobs" || failed=1

if [ "$failed" -ne 0 ]; then
  echo "test-tsan: failures above" >&2
  exit 1
fi
