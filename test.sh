#!/usr/bin/env bash
# Installs what is missing, builds Corvale with its tests and runs every test;
# then runs the rich-text reader's tests again under AddressSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

# Line tables only: a failing test's backtrace keeps its file and line, and
# the build takes a fifth less time than with full debugging information.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The rich-text reader takes files from other programs, and the windows own
# many widgets between them: the rich-text tests (the fuzz test among them),
# the letter merge's fuzz test and the windows' tests run once more with
# AddressSanitizer and UBSan, so a freed widget used again, or undefined
# behaviour, fails the run.
sanitized='/platform/richtext/|/students/|/courses/|/config/|/documents/basCV_merge_fuzz'
# Optimised lightly and with line tables only: the sanitizer's reports keep
# their file and line, and the build takes half the time.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALE_ASAN=ON -DBUILD_TESTING=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCORVALE_TEST_ONLY="$sanitized" >/dev/null
# Only the chosen tests and what they reach: the folders above the students
# window's printing (lists, costs, TEC, app) and the program itself are not built.
cmake --build build-asan -j "$jobs" --target corvale_tests
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
