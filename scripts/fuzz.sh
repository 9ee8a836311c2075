#!/usr/bin/env bash
# Fuzzes one reader of outside input with libFuzzer.
#
#   scripts/fuzz.sh NAME SECONDS   builds tests/fuzz/NAME_fuzz.cpp with clang, libFuzzer,
#                                  AddressSanitizer and UndefinedBehaviorSanitizer (in
#                                  build/fuzz) and fuzzes it for SECONDS, starting from
#                                  tests/fuzz/corpus/NAME, with tests/fuzz/NAME.dict as
#                                  its dictionary when there is one. New inputs go to build/fuzz/
#                                  corpus-NAME; a failing input is written to build/fuzz/
#                                  and belongs in tests/fuzz/corpus/NAME once it is fixed.
#   scripts/fuzz.sh --list         names the harnesses.
#   scripts/fuzz.sh --seeds        writes the seed files of the data-file corpora again,
#                                  from a new project (tests/fuzz/make_seeds.cpp), with
#                                  the generated seeds it adds (chained Ogg files, the
#                                  smallest stages holding every kind of record, a save
#                                  file with long lists) and the stage reader's dictionary
#                                  (tests/fuzz/stage.dict), and a few small BMP files of
#                                  every stored depth.
#
# The normal test command replays every corpus through the sanitizer build (ctest -R fuzz).
# Clang has no CP932 execution charset, so in this build message texts stay UTF-8.
set -euo pipefail
cd "$(dirname "$0")/.."

harnesses() { ls tests/fuzz/*_fuzz.cpp | sed 's#.*/##; s#_fuzz\.cpp$##'; }

if [[ ${1:-} == --list ]]; then
  harnesses
  exit 0
fi

if [[ ${1:-} == --seeds ]]; then
  build=${QM_TEST_BUILD_DIR:-build/test}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON >/dev/null
  ninja -C "$build" fuzz_make_seeds
  project=$(mktemp -d)
  trap 'rm -rf "$project"' EXIT
  "$build/tests/fuzz/fuzz_make_seeds" "$project"
  corpus=tests/fuzz/corpus
  seed() { mkdir -p "$corpus/$1" && cp "$2" "$corpus/$1/$3"; }
  seed stage "$(ls "$project"/data/stg4/*.stg4_* | head -1)" seed-new-project.stg4
  seed common_palette "$project/data/CommonPalette.cplt4" seed-new-project.cplt4
  seed project_option "$project/data/PrjOption.dat" seed-new-project.dat
  seed system_data "$project/data/System.dat" seed-new-project.dat
  seed world_map "$project/data/WorldMap.dat" seed-new-project.dat
  seed gvalinfo "$project/data/GValInfo.dat" seed-new-project.dat
  seed stage_palette "$project/data/plt4/Default.plt4" seed-new-project.plt4
  # Seeds that mutation does not grow into: chained Ogg files, stages of every record, long lists.
  # A dictionary among them (NAME.dict) goes beside the harness, not into its corpus.
  for file in "$project"/seeds/*/*; do
    if [[ $file == *.dict ]]; then
      cp "$file" "tests/fuzz/$(basename "$file")"
      continue
    fi
    seed "$(basename "$(dirname "$file")")" "$file" "$(basename "$file")"
  done
  # Database inputs: one byte naming the file kind (its place in loading order), then the file.
  i=0
  for name in AnimeSet Anime Bmp_CharaExc SwordType Effect CharaEffect ScrEffect Picture Sound Bgm; do
    file=$(ls "$project"/data/database/ | grep -ix "$name.dat")
    mkdir -p "$corpus/database"
    { printf "\\x$(printf %02x $i)"; cat "$project/data/database/$file"; } >"$corpus/database/seed-new-project-$name.dat"
    i=$((i + 1))
  done
  # BMP seeds: 2x2 bitmaps at 1, 4, 8, 24 and 32 bits (bottom-up), and one top-down.
  mkdir -p "$corpus/bmp"
  python3 - "$corpus/bmp" <<'PY'
import struct, sys
def bmp(bits, height=2, width=2):
    colours = 2 ** bits if bits <= 8 else 0
    table = b''.join(struct.pack('<BBBB', i * 40 % 256, i * 80 % 256, i * 120 % 256, 0) for i in range(colours))
    stride = (width * bits + 31) // 32 * 4
    rows = b''.join(bytes((r * 7 + c) % 256 for c in range(stride)) for r in range(abs(height)))
    offset = 14 + 40 + len(table)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, len(rows), 2835, 2835, colours, 0)
    return struct.pack('<2sIHHI', b'BM', offset + len(rows), 0, 0, offset) + info + table + rows
for bits in (1, 4, 8, 24, 32):
    open(f'{sys.argv[1]}/seed-{bits}bit.bmp', 'wb').write(bmp(bits))
open(f'{sys.argv[1]}/seed-24bit-topdown.bmp', 'wb').write(bmp(24, height=-2))
PY
  # The editor's sheet loader starts from the same bitmaps.
  mkdir -p "$corpus/editor_bmp"
  cp "$corpus"/bmp/seed-*.bmp "$corpus/editor_bmp/"
  echo "seeds written under $corpus"
  exit 0
fi

if [[ $# -ne 2 ]]; then
  echo "usage: $0 NAME SECONDS | --list | --seeds" >&2
  exit 2
fi
name=$1
seconds=$2
if [[ ! -f tests/fuzz/${name}_fuzz.cpp ]]; then
  echo "no harness tests/fuzz/${name}_fuzz.cpp; harnesses: $(harnesses | tr '\n' ' ')" >&2
  exit 2
fi

if ! command -v clang++ >/dev/null; then
  echo "the fuzzing build needs clang and libFuzzer: apt-get install clang" >&2
  exit 2
fi
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON >/dev/null
ninja -C "$build" -j "${QM_JOBS:-3}" "fuzz_$name"
# Absolute paths: the data-file harnesses work in a folder of their own.
work="$PWD/$build/corpus-$name"
mkdir -p "$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A harness's dictionary (tests/fuzz/NAME.dict: the tokens of its format) when it has one.
dict=()
if [[ -f tests/fuzz/$name.dict ]]; then dict=(-dict="$PWD/tests/fuzz/$name.dict"); fi
"$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -artifact_prefix="$PWD/$build/" "${dict[@]}" \
  -rss_limit_mb=2048 -max_len="${QM_FUZZ_MAX_LEN:-1048576}" "$work" "$PWD/tests/fuzz/corpus/$name"
