#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with Clang under ASan and UBSan and
# runs each for a bounded time, starting from its seed corpus in
# fuzz/corpus/<target>/ (read only; new inputs go to build-fuzz/corpus/).
# Usage: scripts/fuzz.sh [seconds] [target...]
#   seconds  time per target, 60 when not given
#   target   e.g. ReplyExpander_fuzz; every fuzz/*_fuzz.cpp when none
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
if [[ $# -gt 0 && $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
build=build-fuzz
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DHOLLIS_FUZZ=ON \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null

targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
cmake --build "$build" -j 3 --target "${targets[@]}"
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  seeds="fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target (${seconds}s)"
  if [[ -d $seeds ]]; then
    "$build/fuzz/$target" -max_total_time="$seconds" "$corpus" "$seeds"
  else
    "$build/fuzz/$target" -max_total_time="$seconds" "$corpus"
  fi
done
