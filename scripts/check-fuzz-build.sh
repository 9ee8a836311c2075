#!/usr/bin/env bash
# Checks that the fuzzing build compiles: every source its harnesses are built from (the
# harnesses and the libraries they link) goes through clang's front end with that build's
# flags (-Werror and its warnings) without making code, so that code only clang refuses
# cannot land unseen: the routine build is GCC's, and the corpus replays run under it. Only
# the resource compiler is really built, for the tables and id names the sources include.
# The check configures build/fuzz-check of its own (no optimisation, so the resource
# compiler builds quickly) and leaves build/fuzz to scripts/fuzz.sh.
#
# Every harness is checked, each source once. The libraries' sources are compiled a few at
# a time as one unit with the libraries' shared precompiled header of standard headers, as
# the test build compiles them: each header is parsed once per unit instead of once per
# source. That is what keeps the check within the test command's time (every harness in
# about 75 processor seconds from clean, against some 870 for each source alone), and a
# clang warning is a warning about its own line whatever unit it is compiled in.
# QM_FUZZ_CHECK=alone compiles each source alone without the shared header instead, as
# scripts/fuzz.sh builds them (also finding a source that leans on another's includes),
# in build/fuzz-check-alone. Clang's warnings come from its front end, so what this skips
# (making and linking code) finds nothing more of this kind.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null; then
  echo "check-fuzz-build: the fuzzing build needs clang and libFuzzer: apt-get install clang libclang-rt-dev" >&2
  exit 2
fi
jobs=${QM_JOBS:-$(nproc)}
if [ "${QM_FUZZ_CHECK:-}" = alone ]; then
  build=build/fuzz-check-alone
  unity=OFF
else
  build=build/fuzz-check
  unity=ON
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DQM_FUZZ=ON \
  -DQM_UNITY_LIBRARIES="$unity" >/dev/null
mapfile -t targets < <(bash scripts/fuzz.sh --list | sed 's/^/fuzz_/')

# The compile commands of every harness, once each (a unit or a source compiled alone),
# without the resource compiler's own and the shared header's, which are really built.
commands=$(ninja -C "$build" -t commands "${targets[@]}" | grep -E ' -c [^ ]+\.(cpp|cxx)$' |
  grep -vE ' -c [^ ]*(/tools/rc/[^ ]+|cmake_pch\.hxx\.cxx|qm_lib_pch\.cpp)$' | sort -u)
# What the compiles wait for: the files the build makes from the resource scripts (tables
# and id names) and the shared header, made first.
mapfile -t before < <(ninja -C "$build" -t inputs "${targets[@]}" | grep -E '^cmake_object_order_depends_target_' || true)
if [ "$unity" = ON ]; then
  before+=(qm_lib_pch)
fi
if [ "${#before[@]}" -gt 0 ]; then
  ninja -C "$build" -j "$jobs" "${before[@]}" >/dev/null
fi
count=$(printf '%s\n' "$commands" | wc -l)
# Each command without its object and dependency files, checked for syntax and warnings only.
printf '%s\n' "$commands" |
  sed -E 's/ -MD -MT [^ ]+ -MF [^ ]+//; s/ -o [^ ]+ -c / -fsyntax-only -c /' |
  (cd "$build" && xargs -P "$jobs" -I{} -d '\n' sh -c '{}')
echo "check-fuzz-build: the sources of ${#targets[@]} harnesses compile with clang ($count units)."
