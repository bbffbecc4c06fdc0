#!/usr/bin/env bash
# The world without seeing it, as a blind user meets it, heard on the accessibility bus as Orca hears it:
# a visitor's arrival is announced; "Quem está perto" opens by its key and reads each entry as a sentence
# as the keyboard moves; "Ir até" on the visitor walks the avatar to her (the server's own record says
# within 1.5 m) and the arrival is announced; "Onde estou" answers. Run inside an X server
# (tools/with-xvfb.sh). Argument: BUILD_DIR. Exit 77 (skipped) where AT-SPI is missing.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../shell_helpers.sh"
. "$here/session.sh"
. "$here/in_world.sh"
# The administrator's console, to ask the server where everybody is.
mkfifo "$work/admin"
"$build/server/tivaro-server" --port 0 <"$work/admin" >"$work/server.log" 2>&1 &
pids+=($!)
exec 3>"$work/admin"
port=$(first_match "$work/server.log" 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p')
[ -n "$port" ] || fail "the server did not start"
listen 200
enter_world
wait_heard "Você está conectado ao mundo Teste!" 20 || fail "the connection was not announced"
# Bia comes, walks a little way off, and says something to Ana alone.
printf 'wait 300\npress up\nwait 1500\nrelease up\nwait 500\nsay Ana estou aqui\nwait 90000\nquit\n' >"$work/bia.txt"
(cd "$build" && exec tools/bot/tivaro-bot --port "$port" --nick Bia --script "$work/bia.txt") >"$work/bia.log" 2>&1 &
pids+=($!)
wait_heard "Bia chegou" 20 || fail "the arrival was not announced"
wait_heard "Bia, só para você: estou aqui" 20 || fail "the private line was not announced"

xdotool windowfocus "$window" 2>/dev/null || true
xdotool key ctrl+l
sentence='^focus\|list item\|Bia, ([0-9]+ metros|1 metro|a menos de 1 metro), (à 1 hora|às [0-9]+ horas)$'
found=""
for _ in $(seq 12); do
  sleep 0.6
  if grep -qE "$sentence" "$work/heard"; then found=1; break; fi
  xdotool key Down
done
[ -n "$found" ] || fail "no entry read as 'Bia, N metros, às H horas'"
grep -E "$sentence" "$work/heard" | head -n 1
xdotool key Return
sleep 0.5
xdotool key i # Ir até Bia
wait_heard "Você chegou perto de Bia." 40 || fail "the walk did not end beside her"
sleep 0.5
echo "where Ana" >&3
echo "where Bia" >&3
metres=""
for _ in $(seq 25); do
  metres=$(grep -E '^-?[0-9]+ -?[0-9]+ -?[0-9]+$' "$work/server.log" | tail -n 2 |
    awk 'NR==1{x=$1;y=$2} NR==2{printf "%.2f", sqrt((x-$1)^2+(y-$2)^2)/100/(588/1.7)}')
  [ -n "$metres" ] && break
  sleep 0.2
done
[ -n "$metres" ] || fail "the server did not say where they are"
echo "the server has Ana $metres m from Bia"
awk -v m="$metres" 'BEGIN{exit !(m <= 1.5)}' || fail "Ana ended $metres m from Bia"

before=$(grep -c '^focus|' "$work/heard" || true)
xdotool key Escape # the list closes; the main window has the keyboard again, by itself
back=""
for _ in $(seq 15); do
  sleep 0.2
  back=$(grep '^focus|' "$work/heard" | tail -n +$((before + 1)) | grep -F '|Mundo' || true)
  [ -n "$back" ] && break
done
[ -n "$back" ] || fail "the keyboard did not go back to the world when the list closed"
xdotool key ctrl+w
wait_heard "virado para o" 10 || fail "'Onde estou' was not answered"
answer=$(grep '^notification|' "$work/heard" | grep -F "virado para o" | tail -n 1)
echo "$answer"
[ "$(grep -o 'virado para o' <<<"$answer" | wc -l)" = 1 ] || fail "'Onde estou' was said more than once"
echo "near: 1 passed, 0 failed"
