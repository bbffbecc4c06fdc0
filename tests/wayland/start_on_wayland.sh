#!/usr/bin/env bash
# The program started on a Wayland desktop as people have it: Qt's Wayland plugin installed and
# WAYLAND_DISPLAY set, no platform chosen. Weston, headless, with Xwayland stands in for the desktop. The
# world is drawn through X11 (GLX), so the window must come up through Xwayland and stay up.
# Arguments: BUILD_DIR.
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/../shell_helpers.sh"
for tool in weston Xwayland xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done
[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] ||
  ls /usr/lib/*/qt6/plugins/platforms/libqwayland* >/dev/null 2>&1 || { echo "SKIPPED: no Qt Wayland plugin"; exit 77; }

start_work
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.log; do echo "== $f"; grep -v '^ \*\|^$\|GpuControl' "$f" | tail -n 15; done
  exit 1
}

export XDG_RUNTIME_DIR="$work"
socket="tivaro-test-$$"
weston --backend=headless-backend.so --xwayland --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
display=$(first_match "$work/weston.log" 's/.*xserver listening on display \(:[0-9]*\).*/\1/p')
[ -n "$display" ] || fail "weston did not offer an X display"

# As a Wayland session sets it: no platform chosen.
unset QT_QPA_PLATFORM
export WAYLAND_DISPLAY="$socket" DISPLAY="$display" XDG_SESSION_TYPE=wayland LC_ALL=C.UTF-8
(cd "$build" && exec ./tivaro) >"$work/tivaro.log" 2>&1 &
pid=$!
pids+=($pid)
window=""
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || fail "the program ended at start"
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '^Tivaro$' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Tivaro" ] && window=$w
  done
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || fail "no window came up"
sleep 3 # the world is drawn into it meanwhile
kill -0 "$pid" 2>/dev/null || fail "the program ended after its window came up"
! grep -q "BadWindow" "$work/tivaro.log" || fail "X errors"
echo "the window came up on $display through Xwayland"
