#!/usr/bin/env bash
# Builds what is missing and starts the analysis program against a local
# quote peer serving the demo market: hqsim on a loopback port, and a site
# list of its own (a registry and program folder under build/run/) that
# names it. The peer ends with the program.
#
#   ./run.sh                      the program in a window
#   ./run.sh --screenshot FILE    offscreen, until the first quotes are
#                                 shown; the main window is saved as FILE
#
#   ./run.sh client [--screenshot FILE]
#       the trading client against a local gateway peer (jysim) with fresh
#       test keys and a local quote-site peer (tqsim) for the order pages'
#       quotes; the demo customer's account is filled in (password
#       888888). The peers live until the last client started from the
#       run has ended (重新登录 starts a new client and ends the old one),
#       or until Ctrl+C. With --screenshot the login dialog is saved as
#       FILE.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/run_group.sh

usage() { echo "usage: $0 [client] [--screenshot FILE]" >&2; exit 2; }
client=""
if [[ "${1:-}" == client ]]; then
  client=1
  shift
fi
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

# Starts the program in a window, or offscreen until it saves its window
# as the screenshot file.
start_program() {
  if [[ -z "$screenshot" ]]; then
    "$@"
    return
  fi
  mkdir -p "$(dirname "$screenshot")"
  local shot
  shot=$(cd "$(dirname "$screenshot")" && pwd)/$(basename "$screenshot")
  # Offscreen the web views render in software (run as root, the programs
  # themselves start the engine without its sandbox).
  QT_QPA_PLATFORM=offscreen QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu" HOLLIS_SCREENSHOT=$shot "$@"
  echo "saved $shot"
}

# Waits for a peer's first output line, its port, and prints it.
peer_port() {
  local file=$1 pid=$2 name=$3
  for _ in $(seq 100); do
    [[ -s "$file" ]] && break
    kill -0 "$pid" 2>/dev/null || { echo "$name did not start:" >&2; cat "$file" >&2; exit 1; }
    sleep 0.1
  done
  local port
  port=$(head -n 1 "$file")
  [[ "$port" =~ ^[0-9]+$ ]] || { echo "$name gave no port" >&2; exit 1; }
  echo "$port"
}

if [[ -n "$client" ]]; then
  cmake --build build -j "$(nproc)" --target client jysim tqsim keytool Brevane >/dev/null
  run_dir=$PWD/build/run-client
  rm -rf "$run_dir"
  mkdir -p "$run_dir/program" "$run_dir/keys"
  export HOLLIS_PROGRAM_DIR=$run_dir/program
  export HOLLIS_REGISTRY=$run_dir/registry.sqlite

  # Fresh test keys: the gateway's for jysim, the client's sealed container
  # for the login, under a password of this run.
  key_password=$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')
  build/bin/keytool --out "$run_dir/keys" --password "$key_password" >/dev/null
  mkdir -p "$run_dir/program/config"
  cp "$run_dir/keys/client.key" "$run_dir/program/config/ClientKey.dat"

  # Both peers move the demo market from the same opening, so that an
  # order fills at the prices the order pages show.
  opened_at=$(date +%s)
  port_file=$run_dir/jysim.out
  build/bin/jysim --port 0 --keys "$run_dir/keys" --opened-at "$opened_at" >"$port_file" 2>&1 &
  peer=$!
  # The quote-site peer, which the order pages log in to as its visitor.
  quote_file=$run_dir/tqsim.out
  build/bin/tqsim --port 0 --user visitor --password plomb --opened-at "$opened_at" >"$quote_file" 2>&1 &
  quote_peer=$!
  trap 'end_run_group; kill "$peer" "$quote_peer" 2>/dev/null || true; wait "$peer" "$quote_peer" 2>/dev/null || true' EXIT
  # Ctrl+C reaches this script but not the clients' own process group:
  # the exit above ends them.
  trap 'exit 130' INT TERM
  port=$(peer_port "$port_file" "$peer" jysim)
  quote_port=$(peer_port "$quote_file" "$quote_peer" tqsim)

  # One branch whose trade site and quote site are the local peers; the
  # demo account preset.
  printf '%s\r\n' "[营业部]" "演示营业部=8001,本地演示交易,行情主站" \
    "[交易入口]" "本地演示交易=127.0.0.1:$port" "[行情入口]" "行情主站=127.0.0.1:$quote_port" \
    "[交易VIP入口]" "VIP主站=127.0.0.1:$port" "[ukey入口]" "Ukey主站=127.0.0.1:$port" |
    iconv -f UTF-8 -t GB18030 >"$run_dir/program/服务器.dat"
  # The sample investment-plan agreement and fund account-opening notice
  # that an installation supplies, in the ANSI code page.
  for page in DT.htm KH.htm; do
    iconv -f UTF-8 -t GB18030 "resources/demo/$page" >"$run_dir/program/$page"
  done
  settings=$run_dir/settings.reg
  iconv -f UTF-8 -t GB18030 >"$settings" <<REG
REGEDIT4
[HKEY_CURRENT_USER\Software\Tavrin\Hollis\JySvr1]
"KeyPassword"="$key_password"
"BrokerName"="演示营业部"
"BrokerCode"="8001"
"ExchangeID"=dword:00000000
"Auto"=dword:00000001
[HKEY_CURRENT_USER\Software\Tavrin\Hollis\User1]
"UserCount"=dword:00000001
"UserCurrentSel"=dword:00000000
"Account0"="800100000001"
"Type0"=dword:00000000
[HKEY_CURRENT_USER\Software\Hollis\HqSvr]
"DefaultUserName"="visitor"
"DefaultPassword"="plomb"
REG
  QT_QPA_PLATFORM=offscreen build/bin/Brevane WRITE "$settings"

  # The client keeps its files of the day (the stock list, the branch
  # notice) in its working folder: the run folder, not the source tree.
  client_program=$PWD/build/bin/client
  [[ -z "$screenshot" || "$screenshot" == /* ]] || screenshot=$PWD/$screenshot
  cd "$run_dir"
  start_program run_until_group_ends "$client_program"
  exit 0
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
port=$(peer_port "$port_file" "$peer" hqsim)

# The registry an installation seeds: the setup tool's built-in registry
# text (its formula groups, default quote-site login, ...), imported with
# the same parser. Registry text is read in the ANSI code page; the import
# deletes the file.
setup=$run_dir/setup.reg
iconv -f UTF-8 -t GB18030 tools/tessmar/SiteRegistry.reg >"$setup"
QT_QPA_PLATFORM=offscreen build/bin/Brevane WRITE "$setup"

# The site list over it: one site, the local peer, connected at start and
# again after a lost link; the feedback address the about box names.
sites=$run_dir/sites.reg
iconv -f UTF-8 -t GB18030 >"$sites" <<REG
REGEDIT4
[HKEY_CURRENT_USER\Software\Hollis]
"FeedbackMail"="feedback@demo.example"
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
# The installed data version the about box shows.
printf '[Version]\r\nversion=20091218\r\n' >"$run_dir/program/version.ini"

start_program build/bin/Quillon -n
