# ThreadSanitizer settings shared by scripts/test-tsan.sh (every test) and scripts/test.sh
# (the thread tests only). Sourced from the repository's root; not run by itself.
#
# The build lives in build/tsan (QM_TSAN_BUILD_DIR), apart from the AddressSanitizer
# build: the two cannot be mixed. Both scripts use the same folder, each building the
# targets it needs. Each suite keeps an entry of its own there (QM_GROUP_SUITES=OFF), so
# that the thread tests are picked by their suites' names.

tsan_build=${QM_TSAN_BUILD_DIR:-build/tsan}

tsan_configure() {
  cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=OFF -DQM_GROUP_SUITES=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_C_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
}

# halt_on_error: the first report ends the program with a failure (exit code 66). Reports
# inside the libraries named in scripts/tsan-suppressions.txt are not ours; the
# suppressions go with options given from outside too. The path is absolute, as programs
# the tests start run in folders of their own.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:history_size=4}:suppressions=$PWD/scripts/tsan-suppressions.txt"

# The tests' deadlines, scaled for a build that runs several times slower.
export QM_TEST_TIME_SCALE="${QM_TEST_TIME_SCALE:-3}"

# This ThreadSanitizer cannot map its shadow memory when the kernel randomises
# addresses with more than 28 bits; the tests then run without that randomisation.
tsan_run=()
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)" -gt 28 ]; then
  tsan_run=(setarch "$(uname -m)" -R)
fi

# The tests of threads, mutexes, the thread wrapper, the threaded stage load and the watch
# over a started program, and the test programs that hold them.
tsan_thread_tests='^(Threads|Messages|Events|SentMessages|RuntimeFolder|ThreadWrapper|StageRecovery|HeadlessHost|ChildWatch)\.'
tsan_thread_targets=(test_platform_core test_platform_host test_runtime_system test_data_stage)

# Runs the thread tests `repeat` times over (each test until its first failure).
tsan_run_thread_tests() {
  local repeat=$1 jobs=$2
  "${tsan_run[@]}" ctest --test-dir "$tsan_build" --output-on-failure -j "$jobs" --timeout 600 \
    -R "$tsan_thread_tests" --repeat "until-fail:$repeat"
}
