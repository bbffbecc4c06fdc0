#!/usr/bin/env bash
# Installs what is missing, builds Tivaro (optimised) and runs a world: the reference server on the demo
# world, with its administrator console on this terminal, three headless clients wandering in it, the
# world-list host (an FTP server with the world list and the boards' pictures, which it changes every
# 90 seconds, and a web server with the banner page), and the desktop program tivaro, in which you choose
# "Demo Tivaro" (or type 127.0.0.1) and press Enter.
# Extra arguments go to tivaro-server (try --help). TIVARO_PORT chooses the port (default 2000; the
# world box's demo entry names 2000); TIVARO_BOTS how many wanderers (default 3); TIVARO_FTP_PORT and
# TIVARO_WEB_PORT the world-list host's ports (default 2121 and 8080); TIVARO_WINDOW=0 leaves the window
# out (without a display it is left out anyway).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

build=build/release
# The demo's machine-wide settings live in the build folder, not in /etc.
settings="$PWD/$build/demo/ControlRegTV.ini"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIVARO_BUILD_TESTS=OFF \
  -DTIVARO_SETTINGS_FILE="$settings" >/dev/null
cmake --build "$build"

port="${TIVARO_PORT:-2000}"
bots="${TIVARO_BOTS:-3}"
ftp_port="${TIVARO_FTP_PORT:-2121}"
web_port="${TIVARO_WEB_PORT:-8080}"

# The world-list host: its world list (a text file in this system's own line ends), the boards' picture,
# and the settings that point the window at it.
ftp_root="$build/demo/ftp"
mkdir -p "$ftp_root"
printf 'http://127.0.0.1:%s/\n127.0.0.1:%s\nDemo Tivaro\n127.0.0.1\n%s\n' "$web_port" "$ftp_port" "$port" \
  >"$ftp_root/servers.dat"
# The window's own list too: its demo entry names the port in use from the first start.
cp "$ftp_root/servers.dat" "$build/servers.dat"
cp "$build/Demo/ftp/banner-1.jpg" "$ftp_root/banner1.jpg"
printf '[ControlRegTV]\r\nhttp=http://127.0.0.1:%s/\r\nftp=127.0.0.1:%s\r\n' "$web_port" "$ftp_port" >"$settings"
cat <<MSG

Starting tivaro-server on the demo world at 127.0.0.1:$port, with $bots wandering visitors
(their log: $build/visitors.log). Type "help" for the administrator's commands ("users",
"say TEXT", "sound sino.wav", "move becker1 0 0 0"...), "quit" to stop.
In the window: pick "Demo Tivaro" in the world box and press Enter, fill in the identity, walk with the
arrow keys, type to chat, double-click Zod to ask about a word. The world-list host (FTP on port
$ftp_port, the banner page on $web_port) changes the boards' picture every 90 seconds; try
"links Debian|https://www.debian.org/" to offer a link.

MSG
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
# The visitors find the media tree in the build folder, and wait a moment for the server to listen.
(cd "$build" && sleep 1 && exec tools/bot/tivaro-bot --port "$port" --count "$bots" --nick visitante --wander) \
  >"$build/visitors.log" 2>&1 &
pids+=($!)
/usr/bin/python3 tools/ftp_server.py --quiet --root "$ftp_root" --port "$ftp_port" >"$build/demo/ftp.log" 2>&1 &
pids+=($!)
/usr/bin/python3 -m http.server "$web_port" --bind 127.0.0.1 --directory "$build/Demo/http" \
  >"$build/demo/web.log" 2>&1 &
pids+=($!)
# The next picture for the boards every 90 seconds, replaced whole (a fetch never sees half of one).
(n=1; while sleep 90; do
   n=$((n % 3 + 1))
   cp "$build/Demo/ftp/banner-$n.jpg" "$ftp_root/.banner1.jpg" && mv "$ftp_root/.banner1.jpg" "$ftp_root/banner1.jpg"
 done) &
pids+=($!)
if [ "${TIVARO_WINDOW:-1}" != 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  . tools/browser-sandbox.sh
  (cd "$build" && sleep 1 && exec ./tivaro) >"$build/tivaro.log" 2>&1 &
  pids+=($!)
fi
"$build/server/tivaro-server" --port "$port" "$@"
