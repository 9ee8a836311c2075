#!/usr/bin/env bash
# Checks that the fuzzing build compiles: every source its harnesses are built from (the
# harnesses and the libraries they link) goes through clang's front end with that build's
# flags (-Werror and its warnings) without making code, so that code only clang refuses
# cannot land unseen: the routine build is GCC's, and the corpus replays run under it. Only
# the resource compiler is really built, for the tables and id names the sources include.
# The check configures build/fuzz-check of its own (no optimisation, so the resource
# compiler builds quickly) and leaves build/fuzz to scripts/fuzz.sh.
#
# By default one harness is checked, the stage reader's (its 62 sources: the runtime base,
# the data model and the harness), which keeps the routine test command short; the GCC
# build warns on the classes clang found before (format attributes, unused constants).
# QM_FUZZ_CHECK=all checks every harness: 262 sources, 870 processor seconds from clean
# on a shared machine under load, against some 25 minutes at two jobs for building every
# harness as scripts/fuzz.sh does. Clang's warnings come from its front end, so what this
# skips (making and linking code) finds nothing more of this kind.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null; then
  echo "check-fuzz-build: the fuzzing build needs clang and libFuzzer: apt-get install clang libclang-rt-dev" >&2
  exit 2
fi
build=build/fuzz-check
jobs=${QM_JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DQM_FUZZ=ON >/dev/null
if [ "${QM_FUZZ_CHECK:-}" = all ]; then
  mapfile -t targets < <(bash scripts/fuzz.sh --list | sed 's/^/fuzz_/')
else
  targets=(fuzz_stage)
fi

# The compile commands of every harness, once each; the generated files they wait for.
commands=$(ninja -C "$build" -t commands "${targets[@]}" | grep -E ' -c [^ ]+\.cpp$' | sort -u)
# Files the build makes from the resource scripts (tables and id names) are made first.
mapfile -t generated < <(ninja -C "$build" -t inputs "${targets[@]}" | grep -E '\.(cpp|h)$' |
  grep -E "^($PWD/$build/|[^/])" || true)
if [ "${#generated[@]}" -gt 0 ]; then
  ninja -C "$build" -j "$jobs" "${generated[@]}" >/dev/null
fi
count=$(printf '%s\n' "$commands" | wc -l)
# Each command without its object and dependency files, checked for syntax and warnings only.
printf '%s\n' "$commands" |
  sed -E 's/ -MD -MT [^ ]+ -MF [^ ]+//; s/ -o [^ ]+ -c / -fsyntax-only -c /' |
  (cd "$build" && xargs -P "$jobs" -I{} -d '\n' sh -c '{}')
echo "check-fuzz-build: the $count sources of ${#targets[@]} harnesses compile with clang."
