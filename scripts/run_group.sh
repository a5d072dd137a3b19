# Sourced by run.sh. run_until_group_ends PROGRAM [ARGS...] starts the
# program in a process group of its own and returns once the last process
# of that group has ended: a program that starts its successor and ends
# (the trading client does so to log in again) is waited for through all
# of its successors. While it runs, run_group holds the group's number, so
# that the caller can end the whole group (on Ctrl+C).
run_group=""

run_until_group_ends() {
  # With job control on, a background job leads a process group of its own.
  set -m
  "$@" &
  run_group=$!
  set +m
  wait "$run_group" || true
  while kill -0 -- "-$run_group" 2>/dev/null; do
    sleep 0.5
  done
  run_group=""
}

# Ends what is left of the group, if it still runs.
end_run_group() {
  [[ -n "$run_group" ]] && kill -- "-$run_group" 2>/dev/null
  return 0
}
