# Sourced by run.sh. run_until_group_ends PROGRAM [ARGS...] starts the
# program in a process group of its own and returns once the last process
# of that group has ended: a program that starts its successor and ends
# (the trading client does so to log in again) is waited for through all
# of its successors. While it runs, run_group holds the group's number, so
# that the caller can end the whole group (on Ctrl+C). A program that ended
# by a signal or with a code other than 0 is named on standard error, with
# how it ended, before anything else is stopped.
run_group=""

# Says how a program ended, from the status wait gave: nothing for 0.
report_program_end() {
  local name=$1 status=$2
  if (( status > 128 )); then
    local signal=$((status - 128))
    echo "$name ended by signal $signal (SIG$(kill -l "$signal"))" >&2
  elif (( status != 0 )); then
    echo "$name exited with code $status" >&2
  fi
  return 0
}

run_until_group_ends() {
  # With job control on, a background job leads a process group of its own.
  set -m
  "$@" &
  run_group=$!
  set +m
  local status=0
  wait "$run_group" || status=$?
  report_program_end "$(basename "$1")" "$status"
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
