#!/usr/bin/env bash
# Builds the whole tree with Clang under AddressSanitizer and
# UndefinedBehaviorSanitizer together (in build-sanitize/) and runs every
# test there; any report fails the test that caused it, and the script exits
# non-zero when a test fails. Clang, because it binds a reference to a
# field of a packed record where the field stands, so that a misaligned
# reference is reported (GCC quietly binds a copy). Warnings are errors here
# as in ./test.sh, so Clang's own warnings never land either.
# With the argument "thread" it builds under ThreadSanitizer instead (in
# build-tsan/), with the default compiler: Clang's ThreadSanitizer cannot
# serve the shared token library. Reports from inside Qt's own code are
# suppressed by the files of scripts/sanitize/, each entry saying what it
# covers.
# Usage: scripts/sanitize.sh [thread] [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD/scripts/sanitize

sanitizers="address;undefined"
build=build-sanitize
compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
if [[ ${1:-} == thread ]]; then
  sanitizers=thread
  build=build-tsan
  compilers=()
  shift
fi

cmake -S . -B "$build" -G Ninja "-DHOLLIS_SANITIZE=$sanitizers" -DHOLLIS_WERROR=ON "${compilers[@]}" >/dev/null
cmake --build "$build" -j "${SANITIZE_JOBS:-3}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$here/ubsan.supp:print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$here/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
ctest --test-dir "$build" --output-on-failure -j "${SANITIZE_JOBS:-3}" "$@"
