#!/usr/bin/env bash
# Lists the C++ files under src/, tests/ and bench/ that .clang-format would change, one a line;
# exits 1 when there is any. Nothing is rewritten: `clang-format -i FILE` formats one.
#   tools/check_format.sh [FILE...]     (default: every tracked .cpp and .h)
set -uo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check_format.sh: clang-format is not installed (apt-get install clang-format)"; exit 2; }
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h'); fi
bad=0
for f in "${files[@]}"; do
  if ! clang-format --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "$f"
    bad=1
  fi
done
exit $bad
