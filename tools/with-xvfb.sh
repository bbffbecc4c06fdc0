#!/usr/bin/env bash
# Runs a command under an Xvfb of its own: with-xvfb.sh COMMAND [ARGS...]. The X server picks a free
# display itself (-displayfd) and takes its lock atomically, so several of these may start at once
# (xvfb-run -a chooses the number before the server starts and two runs can choose the same one).
# XVFB_SCREEN sets the screen (default 1024x768x24).
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

work=$(mktemp -d)
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

: >"$work/display" # there before the server's shell opens it, so the first read finds it
# No TCP, no listening for others' resets: the server lives exactly as long as the command.
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset \
  3>"$work/display" 2>"$work/xvfb.log" </dev/null &
xvfb=$!

display=""
for _ in $(seq 300); do
  # The server writes the number and a newline once it takes connections.
  if IFS= read -r display <"$work/display" && [ -n "$display" ]; then break; fi
  display=""
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$display" ]; then
  echo "with-xvfb: the X server did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

export DISPLAY=":$display"
unset XAUTHORITY
status=0
"$@" || status=$?
exit "$status"
