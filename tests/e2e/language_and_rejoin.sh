#!/usr/bin/env bash
# One tivaro window and the real server under a window manager (openbox, where installed), driven with real
# X input: a line said is found again from the terminal (tivaro --search), the preferences switch every
# caption to English and back, and after the server went away and came back, F5 rejoins the world with the
# identity already given. Run inside an X server (tools/with-xvfb.sh). Argument: BUILD_DIR.
set -euo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
export LC_ALL=C.UTF-8 # the program's own captions: its source language, whatever the machine's
unset LANGUAGE
build=$(cd "$1" && pwd)
. "$(dirname "$0")/../shell_helpers.sh"
start_work
fail() {
  trap - ERR
  {
    echo "FAIL: $*"
    for f in "$work"/*.log; do echo "== $f"; grep -v '^ \*\|^$\|GpuControl' "$f" | tail -n 8; done
  } >&2
  exit 1
}
wait_for() { # FILE TEXT SECONDS [COUNT]: TEXT in FILE at least COUNT times
  for _ in $(seq $(($3 * 5))); do
    [ "$(grep -c -- "$2" "$1" 2>/dev/null || true)" -ge "${4:-1}" ] && return 0
    sleep 0.2
  done
  return 1
}
# The visible windows of program PID named exactly NAME, one a line.
windows_named() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$2" ] && echo "$w"
  done
  return 0
}
# The first window of PID named NAME, waited for up to 15 s; nothing when none came.
window_named() {
  local found
  for _ in $(seq 75); do
    found=$(windows_named "$1" "$2" | head -n 1)
    [ -n "$found" ] && break
    sleep 0.2
  done
  printf '%s' "$found"
}
focus() { # WINDOW
  for _ in $(seq 25); do
    xdotool windowactivate "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true
    sleep 0.2
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
  done
  fail "window $1 does not take the keyboard"
}

if command -v openbox >/dev/null; then
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  sleep 1
fi
start_server() { # [PORT] -> the log
  "$build/server/tivaro-server" --port "${1:-0}" </dev/null >>"$work/server.log" 2>&1 &
  server=$!
  pids+=($server)
}
start_server
port=$(first_match "$work/server.log" 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p')
[ -n "$port" ] || fail "the server did not start"

dir="$work/programa com acentuação"
mkdir -p "$dir"
cp "$build/tivaro" "$dir/tivaro"
printf 'http://127.0.0.1/\r\n127.0.0.1\r\nTeste\r\n127.0.0.1\r\n%s\r\n' "$port" >"$dir/servers.dat"
(cd "$build" && exec "$dir/tivaro") >"$work/tivaro.log" 2>&1 &
app=$!
pids+=($app)
main=$(window_named "$app" Tivaro)
[ -n "$main" ] || fail "the window did not open"
for _ in $(seq 100); do xdotool search --onlyvisible --name 'Tivaro - Carregando' >/dev/null 2>&1 || break; sleep 0.2; done
sleep 2

# The world, then the identity.
focus "$main"
xdotool mousemove --window "$main" 200 71 click 1
xdotool type --delay 40 "Teste"
xdotool key Return
[ -n "$(identity_form)" ] || fail "no identity form with the keyboard"
sleep 0.3
xdotool type --delay 40 "Ana"
xdotool key Return
wait_for "$work/server.log" "Ana logged in" 15 || fail "Ana did not log in"
sleep 1
xdotool type --delay 40 "procuro a fonte de agua" # the world has the keyboard: typing goes to the message box
xdotool key Return

# The preferences in English: the dialog opened again says so; then back to Portuguese.
preferences() { # NAME MENU_KEY ITEM_KEY -> the dialog, opened from the menu as NAME
  focus "$main"
  xdotool key "alt+$2"
  sleep 0.5
  xdotool key "$3"
  local dialog
  dialog=$(window_named "$app" "$1")
  [ -n "$dialog" ] || fail "no dialog \"$1\""
  focus "$dialog"
  printf '%s' "$dialog"
}
preferences "Preferências" o p >/dev/null
xdotool key alt+i End Return # Idioma: English
preferences "Preferences" o p >/dev/null
xdotool key alt+l Home Down Return # Language: Português
preferences "Preferências" o p >/dev/null
xdotool key Escape
grep -q '^idioma=pt' "$dir/user.ini" || fail "the language was not kept: $(grep idioma "$dir/user.ini")"

# The server goes: the loss is told in a box; it comes back on the same port; F5 rejoins.
kill "$server"
wait "$server" 2>/dev/null || true
box=""
for _ in $(seq 75); do
  box=$(windows_named "$app" Tivaro | grep -v "^$main\$" | head -n 1 || true)
  [ -n "$box" ] && break
  sleep 0.2
done
[ -n "$box" ] || fail "the loss was not told"
focus "$box"
xdotool key Return
start_server "$port"
wait_for "$work/server.log" "listening on 127.0.0.1:$port" 10 2 || fail "the server did not start again on $port"
focus "$main"
xdotool key F5
wait_for "$work/server.log" "Ana logged in" 15 2 || fail "F5 did not rejoin the world"
# The line said is found from the terminal, as grep finds lines; nothing found is status 1, nothing to
# look for 2.
found=$(cd "$build" && "$dir/tivaro" --search FONTE agu) || fail "tivaro --search found nothing"
grep -qP '^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\tTeste\tAna\tTODOS\tprocuro a fonte de agua$' <<<"$found" ||
  fail "tivaro --search printed: $found"
status=0
(cd "$build" && "$dir/tivaro" --search nadadisso >/dev/null) || status=$?
[ "$status" = 1 ] || fail "tivaro --search of nothing said gave status $status"
status=0
(cd "$build" && "$dir/tivaro" --search '"' 2>/dev/null) || status=$?
[ "$status" = 2 ] || fail "tivaro --search with nothing to look for gave status $status"
echo "e2e: search, language and rejoin passed"
