#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || missing+=("$pkg")
done < scripts/deps.txt
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build -G Ninja -DHOLLIS_WERROR=ON
cmake --build build -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$jobs"
# The suites that drive a whole program's frame, a second time on a real X
# server: window activation, focus and the pointer behave there as on a
# desktop, which the offscreen platform does not show. Each test process
# starts its own Xvfb, so tests running side by side never share a screen.
HOLLIS_TEST_PLATFORM=xcb HOLLIS_TEST_OWN_XSERVER=1 \
  ctest --test-dir build --output-on-failure -j "$jobs" -L frame
