#!/usr/bin/env bash
# Builds what is missing and starts the analysis program against a local
# quote peer serving the demo market: hqsim on a loopback port, and a site
# list of its own (a registry and program folder under build/run/) that
# names it. The peer ends with the program.
#
#   ./run.sh                      the program in a window
#   ./run.sh --screenshot FILE    offscreen, until the first quotes are
#                                 shown; the main window is saved as FILE
set -euo pipefail
cd "$(dirname "$0")"

usage() { echo "usage: $0 [--screenshot FILE]" >&2; exit 2; }
screenshot=""
case "${1:-}" in
  "") ;;
  --screenshot) [[ $# -eq 2 && -n "$2" ]] || usage; screenshot=$2 ;;
  *) usage ;;
esac

if [[ -z "$screenshot" && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run '$0 --screenshot FILE' to run the program offscreen and save a picture of it." >&2
  exit 1
fi

# Build what is missing.
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja >/dev/null
fi
cmake --build build -j "$(nproc)" --target Quillon hqsim Brevane >/dev/null

run_dir=$PWD/build/run
mkdir -p "$run_dir/program"
export HOLLIS_PROGRAM_DIR=$run_dir/program
export HOLLIS_REGISTRY=$run_dir/registry.sqlite

# The quote peer on a free loopback port; its first line is the port.
port_file=$run_dir/hqsim.out
build/bin/hqsim --port 0 >"$port_file" 2>&1 &
peer=$!
trap 'kill "$peer" 2>/dev/null || true; wait "$peer" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [[ -s "$port_file" ]] && break
  kill -0 "$peer" 2>/dev/null || { echo "hqsim did not start:" >&2; cat "$port_file" >&2; exit 1; }
  sleep 0.1
done
port=$(head -n 1 "$port_file")
[[ "$port" =~ ^[0-9]+$ ]] || { echo "hqsim gave no port" >&2; exit 1; }

# The site list: one site, the local peer, connected at start and again
# after a lost link. Registry text is read in the ANSI code page.
sites=$run_dir/sites.reg
iconv -f UTF-8 -t GB18030 >"$sites" <<REG
REGEDIT4
[HKEY_CURRENT_USER\Software\Hollis]
[HKEY_CURRENT_USER\Software\Hollis\HqSvr]
"HqServerCount"=dword:00000001
"Name0"="本地演示行情"
"IP0"="127.0.0.1"
"Port0"=dword:$(printf %08x "$port")
"UserName0"="demo"
"CurrentSel"=dword:00000000
"CURRENTIP"="127.0.0.1"
"CURRENTPORT"=dword:$(printf %08x "$port")
"AutoConnect"=dword:00000001
"AutoReconnect"=dword:00000001
REG
QT_QPA_PLATFORM=offscreen build/bin/Brevane WRITE "$sites"

if [[ -n "$screenshot" ]]; then
  mkdir -p "$(dirname "$screenshot")"
  shot=$(cd "$(dirname "$screenshot")" && pwd)/$(basename "$screenshot")
  QT_QPA_PLATFORM=offscreen HOLLIS_SCREENSHOT=$shot build/bin/Quillon -n
  echo "saved $shot"
else
  build/bin/Quillon -n
fi
