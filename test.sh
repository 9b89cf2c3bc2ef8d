#!/usr/bin/env bash
# Builds everything and passes the tests twice: a normal build, then one with
# AddressSanitizer and UndefinedBehaviorSanitizer in its own build folder.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
princess_install_deps
jobs=$(princess_jobs)

# Unformatted C++ fails the run before anything is built: `clang-format -i FILE` mends one.
if ! unformatted=$(tools/check_format.sh); then
  echo "These files are not formatted (.clang-format):"; echo "$unformatted"; exit 1
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPRINCESS_SANITIZE=ON -DPRINCESS_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs")
echo "All tests passed (normal and sanitizer builds)."
