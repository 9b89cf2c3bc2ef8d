#!/usr/bin/env bash
# Rewrites the expected output of the golden runs from the game as it is now. Run it after a
# change that is meant to alter what those runs print, look at the diff (git diff tests/golden),
# and commit the new files with the change, saying why they changed.
#   tools/update_golden.sh [path/to/princess_rpg]     (default: build/princess_rpg)
# - tests/golden/<name>.out: the driver scripts played by the program. The flags must stay those
#   of tests/golden/GoldenRunTest.cpp: a fresh store, seed 1, English.
# - tests/golden/replays/<case>.out: the battle replays of tests/battle/BattleReplayTest.cpp,
#   written by the test binary beside the program when PRINCESS_UPDATE_GOLDEN is set.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/princess_rpg}
[ -x "$bin" ] || { echo "update_golden.sh: no game binary at $bin (build first)"; exit 1; }
tests=$(dirname "$bin")/princess_tests
[ -x "$tests" ] || { echo "update_golden.sh: no test binary at $tests (build first)"; exit 1; }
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
PRINCESS_UPDATE_GOLDEN=1 "$tests" --gtest_filter='Replays/BattleReplayTest.*' > "$tmp/replays.log" 2>&1 ||
  { echo "update_golden.sh: the replays failed:"; grep -E 'Failure|FAILED' -A3 "$tmp/replays.log" | head -20; exit 1; }
grep -E '^/.*\.out: [0-9]+ lines' "$tmp/replays.log" | sed "s|^$(pwd)/||"
