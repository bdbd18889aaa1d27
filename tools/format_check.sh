#!/usr/bin/env bash
# Checks that every C++ file under src/, tests/, bench/, tools/ and fuzz/ matches the committed .clang-format,
# and names each file that does not. Part of ./test (as the ctest test "format.clang_format").
# Usage: tools/format_check.sh          list the offenders, exit 1 if there are any
#        tools/format_check.sh --fix    reformat them in place
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Another clang-format version lays some constructs out differently, so the tree is held to one.
formatter="$(command -v clang-format-14 || true)"
if [[ -z "$formatter" ]]; then
  echo "format_check: clang-format-14 is not installed (it is listed in tools/deps.txt; run tools/setup.sh)" >&2
  exit 1
fi
cd "$root"
mapfile -d '' files < <(find src tests bench tools fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [[ "${1:-}" == "--fix" ]]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P 8 -n 32 "$formatter" -i
  exit 0
fi
# One pass over every file; clang-format names each line it would change as "FILE:LINE:COL: error: ...".
status=0
report="$(printf '%s\0' "${files[@]}" | xargs -0 "$formatter" --dry-run -Werror 2>&1)" || status=$?
mapfile -t offenders < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)
if [[ $status -ne 0 && ${#offenders[@]} -eq 0 ]]; then
  # It failed without naming a file: a broken .clang-format or an unreadable file, say so as it is.
  echo "format_check: clang-format failed:" >&2
  echo "$report" >&2
  exit 1
fi
if [[ ${#offenders[@]} -gt 0 ]]; then
  echo "Not formatted with .clang-format (fix: tools/format_check.sh --fix, or clang-format -i FILE):" >&2
  printf '  %s\n' "${offenders[@]}" >&2
  exit 1
fi
echo "format_check: ${#files[@]} files formatted"
