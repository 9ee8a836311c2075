#!/usr/bin/env bash
# Fails when a tracked C++ file is not in the house style of .clang-format, or when
# product code outside platform/ includes a header other than the C++ standard library's
# and the libraries it is allowed (Boost, libvorbis), or calls one of the POSIX functions
# below (a declaration that slipped in through another header): the system is reached
# through platform/ alone. With --fix, reformats the files instead.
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

# System calls with a home in platform/ (time, files, processes, the environment). A call
# is the name alone or after a bare '::'; after '.', '->' or 'Class::' it is a member of
# our own of the same name.
posix='localtime_r|gmtime_r|access|stat|lstat|fstat|unlink|rmdir|mkdir|opendir|readdir|fork|execv|execvp|execve|waitpid|setenv|unsetenv|putenv|usleep|nanosleep|dup2|chdir|getcwd|symlink|readlink|chmod|isatty|getpid|getuid|geteuid'
if calls=$(grep -nE "(^|[^A-Za-z0-9_.>:]|(^|[^A-Za-z0-9_])::)($posix)[[:space:]]*\\(" \
  $(printf '%s\n' "${files[@]}" | grep -E '^(\./)?(runtime|data|game|editor|tools)/') | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//'); then
  echo "$calls" >&2
  echo "System call check failed: product code reaches the system through platform/ only." >&2
  exit 1
fi
echo "System call check: product code outside platform/ calls none of the POSIX functions listed."
