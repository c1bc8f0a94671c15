#!/usr/bin/env bash
# Installs what is missing, builds Corvale with its tests and runs every test,
# and some of them again under AddressSanitizer and UBSan (below).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
# A header compiled ahead (CORVALE_PCH) takes a third off a file's compiling
# where a few compilers run at once; with more, they spend longer loading
# it, side by side, than reading the headers themselves.
pch=ON
[ "$jobs" -gt 4 ] && pch=OFF
# Batches of 32 files rather than the 8 an edited file is rebuilt in: the
# headers are read once for four times as much code, which takes a seventh
# off both builds' processor time.
batch=32

# Line tables only: a failing test's backtrace keeps its file and line, and
# the build takes a fifth less time than with full debugging information.
# The benches are built beside the tests (below), not before.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DCORVALE_PCH="$pch" -DCORVALE_UNITY_BATCH="$batch" \
  -DCORVALE_BENCHES_IN_ALL=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
# The sanitizer pass is configured now and built once the main build is
# through.
sanitized='_desktop_test\.cpp$|/tests/platform/|/documents/basCV_merge_fuzz|/documents/printed_scripts'
# Not optimised, and without debugging information: the compiler, which
# takes twice as long over each file with the sanitizers optimising, takes
# half the time, and a third less again without line tables. UBSan's
# reports still give the file and line (the checks carry them), and
# AddressSanitizer's name each frame's function.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALE_ASAN=ON -DBUILD_TESTING=ON -DCORVALE_PCH="$pch" -DCORVALE_UNITY_BATCH="$batch" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g0 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -g0 -DNDEBUG" \
  -DCORVALE_TEST_ONLY="$sanitized" >/dev/null

cmake --build build -j "$jobs"

# Only the chosen tests and what they reach. The tests on the real desktop
# drive the windows as a user does (modal questions, focus, the ways out
# of an edit), and windows own many widgets between them; the platform
# layers (the record set, the Jet and rich-text readers, the grid, the
# print layer) serve every window and take files from other programs:
# those tests, and the letter merge's fuzz test, run once more with
# AddressSanitizer and UBSan, so a freed widget used again, or undefined
# behaviour, fails the run. The
# tests without a screen run in the main pass alone: run again sanitized
# they took two and a half times as long as in the main pass, more than
# the run has room for. (Built beside the main build at the lowest
# priority, the sanitizer build took as long as after it.) A build's
# output is shown only when it fails.
build_quietly() { # build folder, target, log, what is built
  ninja -C "$1" -j "$jobs" "$2" </dev/null >"$3" 2>&1 && return 0
  cat "$3"
  echo "$4 failed." >&2
  return 1
}
asan_rc=0
build_quietly build-asan corvale_tests build-asan/build.log "The sanitizer build" || asan_rc=3

# Both passes' tests in one CTest run (the sanitizer pass's named
# sanitized/<file>), the costliest first. Run one after the other, each
# left the processors idle while its last long tests ran alone; the
# sanitizer pass, run beside the main tests while it was being built,
# slowed them by a third. A test spends part of its time waiting (on a
# lock, a timer, the disk, an X server), the many short ones last most of
# all: three quarters as many again as there are processors run at once.
# (With a quarter as many again, the processors stood idle a sixth of the
# second half of the run, and the tests took a sixth longer on 8.)
# The benches are built beside the tests on the processors' idle time
# alone, no longer before them: a bench that no longer builds fails the
# run.
chrt --idle 0 ninja -C build -j "$jobs" corvale_benches </dev/null >build/bench-build.log 2>&1 &
bench_build=$!
mkdir -p build-all
{
  echo "subdirs([==[$PWD/build]==])"
  [ "$asan_rc" -eq 0 ] && echo "subdirs([==[$PWD/build-asan]==])"
} >build-all/CTestTestfile.cmake
test_rc=0
ctest --test-dir build-all --output-on-failure -j "$(( jobs + jobs * 3 / 4 ))" || test_rc=$?
# The tests are through: what is left of the benches' build goes on as any
# other work does. On a machine kept busy by other work, the idle time it
# was given may never come, and the run would wait for it without end. Each
# compiler it has started is raised with it, parents before their children,
# so that one started meanwhile is raised by its parent or found after it.
raise() {
  local child
  chrt --other -p 0 "$1" >/dev/null 2>&1 || true
  for child in $(pgrep -P "$1"); do raise "$child"; done
}
raise "$bench_build"
bench_rc=0
if ! wait "$bench_build"; then
  cat build/bench-build.log
  echo "The benches' build failed." >&2
  bench_rc=4
fi
if [ "$test_rc" -ne 0 ]; then
  echo "Some of the tests failed (above)." >&2
  exit "$test_rc"
fi
[ "$asan_rc" -ne 0 ] && exit "$asan_rc"
exit "$bench_rc"
