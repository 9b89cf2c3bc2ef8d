#!/usr/bin/env bash
# Rewrites the expected output of the golden driver runs (tests/golden/<name>.out) from the game
# as it is now. Run it after a change that is meant to alter what those runs print, look at the
# diff (git diff tests/golden), and commit the new files with the change.
#   tools/update_golden.sh [path/to/princess_rpg]     (default: build/princess_rpg)
# The flags must stay those of tests/golden/GoldenRunTest.cpp: a fresh store, seed 1, English.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/princess_rpg}
[ -x "$bin" ] || { echo "update_golden.sh: no game binary at $bin (build first)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for script in tests/golden/*.script; do
  name=$(basename "$script" .script)
  status=0
  "$bin" --headless --store "$tmp/$name.db" --seed 1 --lang EN --script "$script" > "tests/golden/$name.out" 2> "$tmp/$name.err" || status=$?
  if [ "$status" != 0 ]; then
    echo "update_golden.sh: $name exited $status:"; grep -E '^error' "$tmp/$name.err" | head -5; exit 1
  fi
  echo "tests/golden/$name.out: $(wc -l < "tests/golden/$name.out") lines"
done
