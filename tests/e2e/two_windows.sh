#!/usr/bin/env bash
# Two tivaro windows and the real server, driven by real X input as a person would: pick the world, fill in
# the identity, walk, talk to everybody and to one, ask for an identity. Run inside an X server (tools/with-xvfb.sh).
# Arguments: BUILD_DIR OUT_DIR (screenshots).
set -euo pipefail
# A step that stops the script says where (fail's own message may be inside a command substitution).
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
# The windows' own captions are looked for: the program's source language, whatever the machine's.
export LC_ALL=C.UTF-8
unset LANGUAGE
build=$(cd "$1" && pwd)
. "$(dirname "$0")/../shell_helpers.sh"
out=$2
mkdir -p "$out"
start_work
fail() { # on stderr: it may be called inside a command substitution
  trap - ERR
  {
    echo "FAIL: $*"
    import -window root "$out/failure.png" 2>/dev/null || true
    for f in "$work"/*.log; do echo "== $f"; grep -v '^ \*\|^$\|GpuControl' "$f" | tail -n 8; done
  } >&2
  exit 1
}

# The server on a free port, which it says in its log.
"$build/server/tivaro-server" --port 0 </dev/null >"$work/server.log" 2>&1 &
pids+=($!)
port=$(first_match "$work/server.log" 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p')
[ -n "$port" ] || fail "the server did not start"

# Each window is its own program folder (user.ini, servers.dat, the chat page), with the build's media.
# The window of a program, searched anew at each use and waited for up to 20 s: while a program starts,
# windows come and go (its browser views' own) and a search may see none for a moment.
# xdotool matches names without regard to case: the world panel's own window is "tivaro".
win_of() {
  local w found
  for _ in $(seq 100); do
    found=""
    for w in $(xdotool search --all --onlyvisible --pid "$1" --name '^Tivaro$' 2>/dev/null); do
      if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Tivaro" ]; then found=$w; fi
    done
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    sleep 0.2
  done
  return 0
}
start_window() { # NAME -> prints the program's pid
  local dir="$work/$1"
  mkdir -p "$dir"
  cp "$build/tivaro" "$dir/tivaro"
  printf 'http://127.0.0.1/\r\n127.0.0.1\r\nTeste\r\n127.0.0.1\r\n%s\r\n' "$port" >"$dir/servers.dat"
  (cd "$build" && exec "$dir/tivaro") >"$work/$1.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  [ -n "$(win_of "$pid")" ] || fail "window $1 did not open"
  echo "$pid"
}
# The window of program PID on top, with the keyboard (the two windows open at the same place, and there is
# no window manager; a program may still be taking the keyboard for itself, or making its window again).
focus() { # PID
  local w
  for _ in $(seq 15); do
    w=$(win_of "$1")
    xdotool windowraise "$w" 2>/dev/null || true
    xdotool windowfocus "$w" 2>/dev/null || true
    sleep 0.2
    [ -n "$w" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ] && return 0
  done
  fail "the window of $1 does not take the keyboard"
}
# Clicks at (X, Y) inside the window of program PID, brought to the top and given the keyboard first.
click() {
  focus "$1"
  xdotool mousemove --window "$(win_of "$1")" "$2" "$3" click 1
  sleep 0.3
}
shot() {
  local w
  w=$(win_of "$1")
  xdotool windowraise "$w"
  sleep 0.5
  import -window "$w" "$2"
}
enter_world() { # PID NICK
  # The world loads (the splash shows meanwhile) before the window takes input.
  for _ in $(seq 100); do xdotool search --onlyvisible --name 'Tivaro - Carregando' >/dev/null 2>&1 || break; sleep 0.2; done
  sleep 2
  click "$1" 200 71  # the world box
  xdotool type --delay 40 "Teste"
  xdotool key Return
  [ -n "$(identity_form)" ] || fail "no identity form with the keyboard for $2"
  sleep 0.3 # the keyboard is on the nickname
  xdotool type --delay 40 "$2"
  xdotool key Return
}
wait_for() { # FILE TEXT SECONDS
  for _ in $(seq $(( $3 * 5 ))); do grep -q -- "$2" "$1" 2>/dev/null && return 0; sleep 0.2; done
  return 1
}

a=$(start_window ana)
enter_world "$a" Ana
wait_for "$work/server.log" "Ana logged in" 15 || fail "Ana did not log in"
b=$(start_window bia)
enter_world "$b" Bia
wait_for "$work/server.log" "Bia logged in" 15 || fail "Bia did not log in"
sleep 2

# A walks; B's world panel changes as A's avatar moves in it.
shot "$b" "$work/b-before.png"
click "$a" 240 190 # the world panel takes the keyboard
xdotool keydown Up; sleep 2; xdotool keyup Up
sleep 1
shot "$b" "$work/b-after.png"
focus "$a"
diff=$(compare -metric AE -crop 476x200+0+87 "$work/b-before.png" "$work/b-after.png" null: 2>&1 || true)
[ "${diff%% *}" -gt 500 ] 2>/dev/null || fail "B's world did not change while A walked ($diff pixels)"

# A talks to everybody, then to B alone.
xdotool type --delay 40 "ola a todos"
xdotool key Return
wait_for "$work/bia/HTMLChat/chat.html" "Ana para TODOS &gt;: ola a todos" 10 || fail "B did not get A's line"
click "$a" 230 482 # the recipient list
xdotool type --delay 60 "Bia"
xdotool key Return
click "$a" 220 457 # the message box
xdotool type --delay 40 "so para voce"
xdotool key Return
wait_for "$work/bia/HTMLChat/chat.html" "Ana para Bia &gt;: so para voce" 10 || fail "B did not get A's private line"

# A's private line opened its conversation in B's program; B answers there, and the answer reaches A alone.
talks=""
for _ in $(seq 50); do
  for w in $(xdotool search --onlyvisible --pid "$b" --name '^Conversas$' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Conversas" ] && talks=$w # not a view inside it
  done
  [ -n "$talks" ] && break
  sleep 0.2
done
[ -n "$talks" ] || fail "A's private line did not open its conversation in B's program"
for _ in $(seq 25); do
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$talks" ] && break
  xdotool windowraise "$talks" 2>/dev/null || true
  xdotool windowfocus "$talks" 2>/dev/null || true
  sleep 0.2
done
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$talks" ] || fail "B's conversation does not take the keyboard"
xdotool mousemove --window "$talks" 40 327 click 1 # its message box, at its left whatever the window's width
sleep 0.3
xdotool type --delay 40 "oi Ana, so para voce"
xdotool key Return
wait_for "$work/ana/HTMLChat/chat.html" "Bia para Ana &gt;: oi Ana, so para voce" 10 || fail "A did not get B's answer from the conversation"
xdotool windowraise "$talks" # A's conversation has opened over it, at the same place
sleep 0.5
import -window "$talks" "$out/conversations-b.png"

# A asks for B's identity: the box shows B's values.
click "$a" 430 482 # "&Identidade", with Bia selected
box=""
for _ in $(seq 50); do box=$(xdotool search --onlyvisible --name 'Informa.*Bia' 2>/dev/null | tail -n 1 || true); [ -n "$box" ] && break; sleep 0.2; done
if [ -z "$box" ]; then
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do echo "window $w: $(xdotool getwindowname "$w")"; done
  fail "no identity box for Bia"
fi
sleep 1
shot "$a" "$out/window-a.png"
shot "$b" "$out/window-b.png"
echo "e2e: 1 passed, 0 failed"
