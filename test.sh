#!/usr/bin/env bash
# Installs what is missing, builds Corvale with its tests and runs every test;
# then runs the rich-text reader's tests again under AddressSanitizer.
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
# The benches are built beside the tests (below), not before them.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DCORVALE_PCH="$pch" -DCORVALE_UNITY_BATCH="$batch" \
  -DCORVALE_BENCHES_IN_ALL=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
# The sanitizer pass is configured now and built while the main tests run:
# many of those wait on locks, X servers and timers rather than on the
# processor. Its compiler runs at the lowest priority, so the tests keep the
# processor they need (at equal priority both took longer), and its output
# is shown only when it fails.
sanitized='/platform/richtext/|/students/|/courses/|/config/|/documents/basCV_merge_fuzz'
# Not optimised, with line tables only: the sanitizer's reports keep their
# file and line, and the compiler, which takes twice as long over each file
# with the sanitizers optimising, takes half the time.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALE_ASAN=ON -DBUILD_TESTING=ON -DCORVALE_PCH="$pch" -DCORVALE_UNITY_BATCH="$batch" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" \
  -DCORVALE_TEST_ONLY="$sanitized" >/dev/null

cmake --build build -j "$jobs"

# A target built beside the main tests, at the lowest priority, so that the
# tests keep the processor they need; its output is kept in a log, shown
# only when the build fails. Once the main tests are through (resume_beside),
# what is left of it goes on at the normal priority: on a machine busy with
# other work the lowest priority gets next to nothing. Its build runs as a
# process group of its own, raised whole where the account may raise a
# priority; elsewhere it is stopped (ninja removes what it left half-made)
# and started again at the normal priority.
build_beside() { # build folder, target, log, what is built
  local flag="$1/.resume-$2" pid
  set -m
  nice -n 19 ninja -C "$1" -j "$jobs" "$2" </dev/null >"$3" 2>&1 &
  pid=$!
  set +m
  echo "$pid" >"$1/.beside-$2"
  # The main tests may be through already.
  [ -f "$flag" ] && raise_beside "$pid"
  local rc=0
  wait "$pid" || rc=$?
  rm -f "$1/.beside-$2"
  [ "$rc" -eq 0 ] && return 0
  # Stopped for the normal priority (or failed): built again once every
  # process of its group has gone, which shows a failure again.
  if [ -f "$flag" ]; then
    while kill -0 -- "-$pid" 2>/dev/null; do sleep 0.2; done
    ninja -C "$1" -j "$jobs" "$2" </dev/null >>"$3" 2>&1 && return 0
  fi
  cat "$3"
  echo "$4 failed." >&2
  return 1
}
raise_beside() { # the build's process group
  renice -n 0 -g "$1" >/dev/null 2>&1 || kill -INT -- "-$1" 2>/dev/null || true
}
resume_beside() { # build folder, target
  touch "$1/.resume-$2"
  if [ -f "$1/.beside-$2" ]; then
    raise_beside "$(cat "$1/.beside-$2")"
  fi
}
rm -f build-asan/.beside-corvale_tests build-asan/.resume-corvale_tests \
  build/.beside-corvale_benches build/.resume-corvale_benches

# Only the chosen tests and what they reach: the folders above the students
# window's printing (lists, costs, TEC, app) and the program itself are not built.
# The rich-text reader takes files from other programs, and the windows own
# many widgets between them: the rich-text tests (the fuzz test among them),
# the letter merge's fuzz test and the windows' tests run once more with
# AddressSanitizer and UBSan, so a freed widget used again, or undefined
# behaviour, fails the run. They start as soon as they are built, beside the
# rest of the main tests; what they print is shown once both are through.
asan_log="build-asan/build.log"
asan_test_log="build-asan/test.log"
(
  build_beside build-asan corvale_tests "$asan_log" "The sanitizer build" || exit 3
  # A freed block waits in a quarantine of 64 MB (a quarter of the default)
  # before it is handed out again: a use soon after the free still finds it,
  # and the tests, which free and allocate widgets by the thousand, spend a
  # sixth less processor time taking fresh pages from the system.
  ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=64 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" >"$asan_test_log" 2>&1
) &
asan_pass=$!
# The benches, built beside the tests too: a bench that no longer builds
# fails the run.
build_beside build corvale_benches "build/bench-build.log" "The benches' build" &
bench_pass=$!
main_rc=0
ctest --test-dir build --output-on-failure -j "$jobs" || main_rc=$?
resume_beside build-asan corvale_tests
resume_beside build corvale_benches
asan_rc=0
wait "$asan_pass" || asan_rc=$?
bench_rc=0
wait "$bench_pass" || bench_rc=4
[ -f "$asan_test_log" ] && cat "$asan_test_log"
if [ "$main_rc" -ne 0 ]; then
  echo "Some of the main tests failed (above)." >&2
  exit "$main_rc"
fi
if [ "$asan_rc" -ne 0 ]; then
  echo "Some of the tests under the sanitizers failed (above)." >&2
  exit "$asan_rc"
fi
exit "$bench_rc"
