#!/usr/bin/env bash
# What a screen reader says without the user moving there, heard on the accessibility bus as Orca hears
# it: the window joins a real world, a visitor speaks to everybody and then to the user alone, and each
# line (and the status bar's "connected") must come as a notification showing. Run inside an X server
# (tools/with-xvfb.sh). Argument: BUILD_DIR. Exit 77 (skipped) where AT-SPI is missing.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../shell_helpers.sh"
. "$here/session.sh"
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.log "$work/heard"; do echo "== $f"; grep -v '^ \*\|^$\|GpuControl' "$f" | tail -n 12 || true; done
  exit 1
}
"$build/server/tivaro-server" --port 0 </dev/null >"$work/server.log" 2>&1 &
pids+=($!)
port=$(first_match "$work/server.log" 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p')
[ -n "$port" ] || fail "the server did not start"
/usr/bin/python3 "$here/hear.py" tivaro "$work/heard" 150 >"$work/hear.log" 2>&1 &
pids+=($!)
[ -n "$(first_match "$work/heard" '/listening/p')" ] || fail "the listener did not start"
# The program's own folder, its identity already filled in: the form only asks for a confirmation.
mkdir -p "$work/program"
cp "$build/tivaro" "$work/program/tivaro"
printf 'http://127.0.0.1/\r\n127.0.0.1\r\nTeste\r\n127.0.0.1\r\n%s\r\n' "$port" >"$work/program/servers.dat"
printf '[userinfo]\r\nApelido=Ana\r\n' >"$work/program/user.ini"
(cd "$build" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$work/program/tivaro") >"$work/tivaro.log" 2>&1 &
pids+=($!)
tivaro=$!
window=""
for _ in $(seq 150); do
  for w in $(xdotool search --all --onlyvisible --pid "$tivaro" --name '^Tivaro$' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Tivaro" ] && window=$w
  done
  [ -n "$window" ] && ! xdotool search --onlyvisible --name 'Tivaro - Carregando' >/dev/null 2>&1 && break
  sleep 0.2
done
[ -n "$window" ] || fail "the window did not open"
sleep 2
xdotool windowfocus "$window" 2>/dev/null || true
xdotool mousemove --window "$window" 120 71 click 1 # the world box
xdotool type --delay 40 "Teste"
xdotool key Return
[ -n "$(identity_form)" ] || fail "no identity form with the keyboard"
sleep 0.3
xdotool key Return
wait_heard() { # TEXT SECONDS: a notification that says TEXT (among lines said together)
  for _ in $(seq $(( $2 * 5 ))); do grep '^notification|' "$work/heard" | grep -qF -- "$1" && return 0; sleep 0.2; done
  return 1
}
wait_heard "Você está conectado ao mundo Teste!" 20 || fail "the connection was not announced"
printf 'wait 500\nsay TODOS ola a todos\nwait 1500\nsay Ana so para voce\nwait 2000\nquit\n' >"$work/bia.txt"
(cd "$build" && exec tools/bot/tivaro-bot --port "$port" --nick Bia --script "$work/bia.txt") >"$work/bia.log" 2>&1 &
pids+=($!)
wait_heard "Bia: ola a todos" 20 || fail "a public line was not announced"
wait_heard "Bia, só para você: so para voce" 20 || fail "a private line was not announced"
echo "announcements: 1 passed, 0 failed"
