#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with Clang under ASan and UBSan and
# runs each for a bounded time (the first argument when it is a number, else
# FUZZ_SECONDS, 60 by default), starting from the target's seed corpus in
# fuzz/corpus/<target>/ when there is one (read only; what the run finds
# goes to build-fuzz/corpus/<target>/).
# Every target is built and run even when another fails; the run ends
# with the list of those that did not build or reported a fault, and exits
# non-zero when there is one.
# Usage: scripts/fuzz.sh [seconds] [target...]   (all targets when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
if [[ $# -gt 0 && $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
build=build-fuzz
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
cmake -S . -B "$build" -G Ninja -DHOLLIS_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null

targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
# Each target is built and run on its own: one that fails to build or
# reports a fault is named at the end, and the others still run.
failed=()
for target in "${targets[@]}"; do
  if ! cmake --build "$build" -j "${FUZZ_JOBS:-2}" --target "$target" >"$build/$target.build.log" 2>&1; then
    echo "== $target: does not build (see $build/$target.build.log)"
    failed+=("$target (build)")
    continue
  fi
  corpus="$build/corpus/$target"
  seeds=()
  if [[ -d fuzz/corpus/$target ]]; then seeds=("fuzz/corpus/$target"); fi
  mkdir -p "$corpus" "$build/artifacts"
  echo "== $target (${seconds}s)"
  # An input that fails is kept in build-fuzz/artifacts/, named after the target.
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$build/artifacts/$target-" \
      "$corpus" "${seeds[@]}"; then
    failed+=("$target")
  fi
done
echo "== ${#targets[@]} targets, ${#failed[@]} failed"
for target in "${failed[@]}"; do echo "   $target"; done
((${#failed[@]} == 0))
