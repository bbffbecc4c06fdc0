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
. "$here/in_world.sh"
"$build/server/tivaro-server" --port 0 </dev/null >"$work/server.log" 2>&1 &
pids+=($!)
port=$(first_match "$work/server.log" 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p')
[ -n "$port" ] || fail "the server did not start"
listen 150
enter_world
wait_heard "Você está conectado ao mundo Teste!" 20 || fail "the connection was not announced"
printf 'wait 500\nsay TODOS ola a todos\nwait 1500\nsay Ana so para voce\nwait 2000\nquit\n' >"$work/bia.txt"
(cd "$build" && exec tools/bot/tivaro-bot --port "$port" --nick Bia --script "$work/bia.txt") >"$work/bia.log" 2>&1 &
pids+=($!)
wait_heard "Bia: ola a todos" 20 || fail "a public line was not announced"
wait_heard "Bia, só para você: so para voce" 20 || fail "a private line was not announced"
echo "announcements: 1 passed, 0 failed"
