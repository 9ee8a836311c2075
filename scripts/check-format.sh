#!/usr/bin/env bash
# Fails when a tracked C++ file is not in the house style of .clang-format.
# With --fix, reformats them instead.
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
