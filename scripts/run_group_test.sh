#!/usr/bin/env bash
# run_until_group_ends waits for the successor a program starts before it
# ends, as the trading client starts a new client to log in again.
set -euo pipefail
source "$(dirname "$0")/run_group.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The first program ends at once; the successor it started ends later.
run_until_group_ends bash -c "(sleep 0.5; touch '$dir/successor-ended') & exit 0"
[[ -f "$dir/successor-ended" ]] || { echo "returned before the successor ended" >&2; exit 1; }
[[ -z "$run_group" ]] || { echo "the ended group is still named" >&2; exit 1; }
# How the program ended is said on standard error: by a signal, with a
# code other than 0, and nothing when it exited with 0.
ended() {
  run_until_group_ends bash -c "$1" 2>"$dir/stderr"
  cat "$dir/stderr"
}
cases=(
  'kill -PIPE $$|bash ended by signal 13 (SIGPIPE)'
  'kill -SEGV $$|bash ended by signal 11 (SIGSEGV)'
  'exit 3|bash exited with code 3'
  'exit 0|'
)
for case in "${cases[@]}"; do
  said=$(ended "${case%%|*}")
  [[ "$said" == "${case#*|}" ]] || { echo "'${case%%|*}' said '$said', not '${case#*|}'" >&2; exit 1; }
done
echo ok
