#!/usr/bin/env bash
# Soak run of the analysis program against the quote peer serving the demo
# market's 5,000 stocks: the quote list, an intraday view and a K-line view
# open, and the resident memory printed every interval. The goal: under
# 100 MB after ten minutes, and no growth over the next ten. Not part of
# the tests.
#
#   scripts/soak.sh [MINUTES [SECONDS_BETWEEN_FIGURES]]   (default 20 60)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-20}
every=${2:-60}

cmake --build build -j2 --target quillon_soak hqsim >/dev/null

run_dir=$(mktemp -d /tmp/soak.XXXXXX)
export HOLLIS_PROGRAM_DIR=$run_dir/program HOLLIS_REGISTRY=$run_dir/registry.sqlite
mkdir -p "$HOLLIS_PROGRAM_DIR"

build/bin/hqsim --port 0 >"$run_dir/hqsim.out" 2>&1 &
peer=$!
trap 'kill "$peer" 2>/dev/null || true; wait "$peer" 2>/dev/null || true; rm -rf "$run_dir"' EXIT
for _ in $(seq 100); do
  [[ -s "$run_dir/hqsim.out" ]] && break
  sleep 0.1
done
port=$(head -n 1 "$run_dir/hqsim.out")
[[ "$port" =~ ^[0-9]+$ ]] || { echo "hqsim gave no port" >&2; cat "$run_dir/hqsim.out" >&2; exit 1; }

# The web views' engine refuses to start as root with its sandbox on:
# there (a build machine's account) it runs without, as under the tests.
if [[ $EUID -eq 0 ]]; then export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"; fi
QT_QPA_PLATFORM=offscreen build/bin/quillon_soak --port "$port" --minutes "$minutes" --every "$every"
