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

# identity_form: waits up to 15 s for the identity form and until it has the keyboard (a busy machine
# shows it before it takes the keyboard), then prints its window; nothing when it never did.
identity_form() {
  local form=""
  for _ in $(seq 75); do
    form=$(xdotool search --onlyvisible --name '^Identidade Virtual$' 2>/dev/null | tail -n 1 || true)
    [ -n "$form" ] && break
    sleep 0.2
  done
  [ -n "$form" ] || return 0
  for _ in $(seq 25); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$form" ] && break
    xdotool windowfocus "$form" 2>/dev/null || true
    sleep 0.2
  done
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$form" ] && printf '%s' "$form"
  return 0
}
