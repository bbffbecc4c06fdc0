#!/usr/bin/env bash
# The window as a screen reader reads it: the desktop's accessibility bus (AT-SPI) on a private session
# bus, the program started with its accessibility on, and its tree read over the bus. Run inside an X
# server (tools/with-xvfb.sh). Argument: BUILD_DIR. Exit 77 (skipped) where AT-SPI is missing.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../shell_helpers.sh"
. "$here/session.sh"
# Each program folder its own: user.ini and the chat page stay here.
mkdir -p "$work/program"
cp "$build/tivaro" "$work/program/tivaro"
printf 'http://127.0.0.1/\r\n127.0.0.1\r\nTeste\r\n127.0.0.1\r\n2000\r\n' >"$work/program/servers.dat"
(cd "$build" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$work/program/tivaro") >"$work/tivaro.log" 2>&1 &
pids+=($!)
if ! /usr/bin/python3 "$here/read_tree.py" tivaro Tivaro \
  "menu item:Arquivo" "menu item:Opções" "menu item:Ajuda" "combo box:Mundo" "text:Mundo" \
  "combo box:Mensagem" "text:Mensagem" "combo box:Para" "push button:Identidade Virtual" \
  "push button:Emoções" "filler:Conversa" "filler:Mundo" "image:Tivaro"; then
  grep -v '^ \*\|^$' "$work/tivaro.log" | tail -n 8
  exit 1
fi
echo "atspi: 1 passed, 0 failed"
