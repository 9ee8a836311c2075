#!/usr/bin/env bash
# Fails when a tracked C++ file is not in the house style of .clang-format, or when
# product code outside platform/ includes a header other than the C++ standard library's
# and the libraries it is allowed (Boost, libvorbis): the system is reached through
# platform/ alone. With --fix, reformats the files instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
if [ ${#files[@]} -eq 0 ]; then
  exit 0
fi
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "Format check failed: run 'bash scripts/check-format.sh --fix'." >&2
  exit 1
fi
echo "Format check: ${#files[@]} files in the house style."

# Standard headers have no dot in their name; tests/ and bench/ may include anything.
if foreign=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' \
  $(printf '%s\n' "${files[@]}" | grep -E '^(\./)?(runtime|data|game|editor|tools)/') |
  grep -vE '#[[:space:]]*include[[:space:]]*<([A-Za-z0-9_]+|boost/[^>]+|vorbis/[^>]+)>'); then
  echo "$foreign" >&2
  echo "Header check failed: product code reaches the system through platform/ only." >&2
  exit 1
fi
echo "Header check: product code outside platform/ includes no system header."
