# Sourced by the AT-SPI tests that meet the program in a world: the listener, the program in a folder of
# its own with its accessibility on, and "Teste" entered by keys as a person would. Needs $build, $here,
# $work and $port; sets $tivaro (its pid) and $window.

# fail WHY: says why, with the end of every log and of what was heard.
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.log "$work/heard"; do echo "== $f"; grep -v '^ \*\|^$\|GpuControl' "$f" | tail -n 15 || true; done
  exit 1
}

# listen SECONDS: what the program says and where its keyboard goes, into $work/heard (hear.py).
listen() {
  /usr/bin/python3 "$here/hear.py" tivaro "$work/heard" "$1" >"$work/hear.log" 2>&1 &
  pids+=($!)
  [ -n "$(first_match "$work/heard" '/listening/p')" ] || fail "the listener did not start"
}

# enter_world: the program started, its identity already filled in (the form only asks for a
# confirmation), and the world "Teste" entered; returns once its window is up.
enter_world() {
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
}

# wait_heard TEXT SECONDS: a notification that says TEXT (among lines said together).
wait_heard() {
  for _ in $(seq $(( $2 * 5 ))); do grep '^notification|' "$work/heard" | grep -qF -- "$1" && return 0; sleep 0.2; done
  return 1
}
