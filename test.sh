#!/usr/bin/env bash
# Installs what is missing, builds Corvale with its tests and runs every test;
# then runs the rich-text reader's tests again under AddressSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The rich-text reader takes files from other programs: its tests, the fuzz
# test among them, run once more with AddressSanitizer and UBSan.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVALE_ASAN=ON -DBUILD_TESTING=ON \
  -DCORVALE_TEST_ONLY='/platform/richtext/' >/dev/null
cmake --build build-asan -j "$jobs" --target corvale_richtext
cmake --build build-asan -j "$jobs" --target $(cd tests/platform/richtext && ls *_test.cpp | sed 's/\.cpp$//; s/^/platform_richtext_/')
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j "$jobs"
