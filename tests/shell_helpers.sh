# Sourced by the test scripts.

# first_match FILE SED_SCRIPT: waits up to 10 s for a line of FILE (which a process started in the
# background may not have made yet) that SED_SCRIPT prints (sed -n), and
# prints the first; nothing when none came.
first_match() {
  local found=""
  for _ in $(seq 100); do
    found=$(sed -n "$2" "$1" 2>/dev/null | head -n 1) || true # the file may not be made yet
    [ -n "$found" ] && break
    sleep 0.1
  done
  printf '%s' "$found"
}

# start_work: a scratch folder ($work, private) and the background processes started for the script
# ($pids: add each with pids+=($!)), all gone when the script ends.
start_work() {
  work=$(mktemp -d)
  chmod 700 "$work"
  pids=()
  trap end_work EXIT
}
end_work() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
