#!/usr/bin/env bash
# Installs what is missing, builds every target with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite. Then builds the four test
# programs of the thread tests with ThreadSanitizer (in build/tsan, see
# scripts/tsan-common.sh) and runs those tests five times over. Ends with the wall and
# processor time of each phase, and exits non-zero when any phase failed. QM_JOBS sets the
# parallel jobs (default: every core). With --configure-args it only prints the options the
# test build is configured with.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${QM_TEST_BUILD_DIR:-build/test}
jobs=${QM_JOBS:-$(nproc)}
# The tests that drive the real programs on a private display fail, naming what is
# missing, when Xvfb, its XTest extension or the window manager cannot start: this run
# (and CI, which runs it) never passes with the editor and the game untested. A test
# program run by hand skips them instead (tests/support/xvfb_server.h).
export QM_REQUIRE_DISPLAY_TOOLS=1

# phase NAME COMMAND...: runs the command and notes its wall time and the processor time
# of the processes it ran; returns the command's status.
phase_lines=()
phase_wall_total=0
clock_ticks=$(getconf CLK_TCK)
children_cpu() {
  # User and system time of this shell's finished child processes (and theirs), read in
  # this shell itself: a pipe or $(...) would ask a subshell that has no children.
  local stat
  read -r -a stat </proc/$$/stat
  echo $((stat[15] + stat[16]))
}
phase() {
  local name=$1
  shift
  local start cpu_start status=0
  start=$(date +%s.%N)
  cpu_start=$(children_cpu)
  "$@" || status=$?
  local wall cpu
  wall=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  cpu=$(awk -v a="$cpu_start" -v b="$(children_cpu)" -v t="$clock_ticks" 'BEGIN { printf "%.1f", (b - a) / t }')
  phase_wall_total=$(awk -v a="$phase_wall_total" -v b="$wall" 'BEGIN { printf "%.1f", a + b }')
  phase_lines+=("$(printf '%-14s %8s s %10s s' "$name" "$wall" "$cpu")")
  return "$status"
}
phase_report() {
  printf '\n%-14s %10s %12s   (%s jobs)\n' "phase" "wall" "processor" "$jobs"
  printf '%s\n' "${phase_lines[@]}"
  printf '%-14s %8s s\n' "total" "$phase_wall_total"
}

# The suite starts the tests that ran longest first, so that the parallel run ends
# together. CTest keeps each test's time of the last runs in the build; a new build starts
# from the committed times of the slow tests (tests/test-costs.txt).
seed_test_costs() {
  local costs="$build/Testing/Temporary/CTestCostData.txt"
  if [ ! -f "$costs" ]; then
    mkdir -p "$(dirname "$costs")"
    cp tests/test-costs.txt "$costs"
  fi
}

# CTest runs each GoogleTest suite in one process (each test alone only where it needs an
# X display of its own), so its count is of processes: this counts the tests themselves
# from the XML report each process writes, and names every test that failed, and every
# test that was skipped with the reason it gave (CTest counts those among the passed). A
# process that ended before writing its report leaves its tests unreported.
count_gtest_results() {
  local listed
  listed=$(find "$build" -name '*_tests.cmake' -exec sed -n 's/^# \([0-9]*\) tests of .*/\1/p' {} + |
    awk '{ n += $1 } END { print n + 0 }')
  find "$build/gtest-results" -name '*.xml' -exec cat {} + | awk -v listed="$listed" '
    function finish() {
      if (name == "") return
      if (failed) { nfailed++; failures = failures "  failed:  " name "\n" }
      else if (skipped) { nskipped++; skips = skips "  skipped: " name (why == "" ? "" : " (" why ")") "\n" }
      else npassed++
      name = ""
    }
    # The reason a skip gave: its message after the "file:line" line, on one line.
    function reason(line,    m) {
      if (!match(line, / message="[^"]*"/)) return ""
      m = substr(line, RSTART + 10, RLENGTH - 11)
      sub(/^[^&]*&#x0A;/, "", m)
      gsub(/&#x0A;/, " ", m)
      gsub(/&quot;/, "\"", m); gsub(/&apos;/, "\047", m); gsub(/&lt;/, "<", m); gsub(/&gt;/, ">", m); gsub(/&amp;/, "\\&", m)
      return m
    }
    /<testcase / {
      finish()
      match($0, / name="[^"]*"/); test = substr($0, RSTART + 7, RLENGTH - 8)
      match($0, / classname="[^"]*"/); name = substr($0, RSTART + 12, RLENGTH - 13) "." test
      failed = 0; skipped = ($0 ~ /result="skipped"/); why = ""
      if ($0 ~ /\/>[[:space:]]*$/) finish()
      next
    }
    /<failure/ { failed = 1 }
    /<skipped/ { skipped = 1; why = reason($0) }
    /<\/testcase>/ { finish() }
    END {
      finish()
      reported = npassed + nfailed + nskipped
      printf "\nGoogleTest: %d tests listed, %d passed, %d failed, %d skipped, %d unreported\n",
        listed, npassed, nfailed, nskipped, listed - reported
      printf "%s%s", failures, skips
    }'
}

# The suite runs one test more than the jobs: the programs that drive a display server or
# play frames in real time wait a fifth of their time, which another test fills. The
# tests' deadlines are doubled: on a machine loaded beyond its cores (a CI runner of two,
# the sanitized build) a program can take longer than an idle machine's deadline to show
# what it does, and a deadline only bounds a wait, so it costs nothing while the state
# comes in time.
run_suite() {
  seed_test_costs
  rm -rf "$build/gtest-results"
  local status=0
  QM_TEST_TIME_SCALE=${QM_TEST_TIME_SCALE:-2} \
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    ctest --test-dir "$build" --output-on-failure -j "$((jobs + 1))" --timeout 300 || status=$?
  count_gtest_results
  return "$status"
}

thread_check() {
  source scripts/tsan-common.sh
  tsan_configure >/dev/null &&
    ninja -C "$tsan_build" -j "$jobs" "${tsan_thread_targets[@]}" &&
    tsan_run_thread_tests 5 "$jobs"
}

# The test build's options. The test sources are compiled sixteen to a unit on every
# machine (cmake/QmTargets.cmake): a grouping that only some machines built could hide a
# clash of two files' local names that only those machines would meet.
test_configure_args=(-S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_TEST_UNITY_BATCH=16)
if [ "${1:-}" = "--configure-args" ]; then
  printf '%s\n' "${test_configure_args[@]}"
  exit 0
fi

# skipped NAME WHY: a phase that could not run, in the table.
skipped() {
  phase_lines+=("$(printf '%-14s %8s   (%s)' "$1" "skipped" "$2")")
}

# Every phase runs and is shown, whatever failed before it, but for those that need the
# test build when it could not be made; the exit code is non-zero when any failed.
failed=0
phase install bash scripts/install-deps.sh || failed=1
phase "format check" bash scripts/check-format.sh || failed=1
built=0
if phase configure cmake "${test_configure_args[@]}"; then
  phase build ninja -C "$build" -j "$jobs" && built=1
else
  skipped build "the configure failed"
fi
if [ "$built" -eq 1 ]; then
  phase suite run_suite || failed=1
else
  failed=1
  skipped suite "the test build failed"
fi
phase "fuzz build" env QM_JOBS="$jobs" bash scripts/check-fuzz-build.sh || failed=1
phase "thread check" thread_check || failed=1

phase_report
if [ "$failed" -ne 0 ]; then
  echo "test: failures above" >&2
  exit 1
fi
