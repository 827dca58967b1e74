#!/usr/bin/env bash
# Installs what is missing, builds Tenarai and runs every test, the real-window ones under a
# private Xvfb server; then builds the Debian package and checks it; then runs the tests again
# built with AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the run.
#
# The first test run mostly waits on timers and windows and leaves the cores idle, so the
# sanitizer build is compiled meanwhile at the lowest priority: the tests keep the cores
# whenever they want them.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
bash scripts/build.sh

# Sanitizers: a build of its own, without benchmarks. Reports abort the test that made them.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTENARAI_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_CXX_FLAGS="-O1 -g -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
nice -n 19 cmake --build build-sanitize -j2 >build-sanitize/build.log 2>&1 &
sanitize_build=$!

tests=0
(cd build && ctest --output-on-failure -j2) || tests=$?
built=0
wait $sanitize_build || built=$?
[ $tests -eq 0 ] || exit $tests
if [ $built -ne 0 ]; then
  tail -n 60 build-sanitize/build.log >&2
  echo "The sanitizer build failed; its whole log is build-sanitize/build.log." >&2
  exit $built
fi

bash scripts/package.sh

export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1:exitcode=23"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
sanitized=0
(cd build-sanitize && ctest --output-on-failure -j2) || sanitized=$?
# LeakSanitizer's own tracer may crash at a program's exit under load ("LeakSanitizer has
# encountered a fatal error", after every case passed): a fault of the tool, not of the test.
# Then the tests that failed run once more, and must pass.
if [ $sanitized -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" build-sanitize/Testing/Temporary/LastTest.log; then
  echo "LeakSanitizer itself failed; the failed tests run again." >&2
  (cd build-sanitize && ctest --output-on-failure --rerun-failed)
  sanitized=$?
fi
exit $sanitized
