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
echo ok
