#!/usr/bin/env bash
# Installs what is missing, builds Tivaro (optimised) and runs a world: the reference server on the demo
# world, with its administrator console on this terminal, three headless clients wandering in it, and the
# desktop program tivaro, in which you choose "Demo Tivaro" (or type 127.0.0.1) and press Enter.
# Extra arguments go to tivaro-server (try --help). TIVARO_PORT chooses the port (default 2000; the
# world box's demo entry names 2000); TIVARO_BOTS how many wanderers (default 3); TIVARO_WINDOW=0 leaves
# the window out (without a display it is left out anyway).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIVARO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"

port="${TIVARO_PORT:-2000}"
bots="${TIVARO_BOTS:-3}"
cat <<MSG

Starting tivaro-server on the demo world at 127.0.0.1:$port, with $bots wandering visitors
(their log: $build/visitors.log). Type "help" for the administrator's commands ("users",
"say TEXT", "sound sino.wav", "move becker1 0 0 0"...), "quit" to stop.
In the window: pick "Demo Tivaro" in the world box and press Enter, fill in the identity, walk with the
arrow keys, type to chat, double-click Zod to ask about a word.

MSG
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
# The visitors find the media tree in the build folder, and wait a moment for the server to listen.
(cd "$build" && sleep 1 && exec tools/bot/tivaro-bot --port "$port" --count "$bots" --nick visitante --wander) \
  >"$build/visitors.log" 2>&1 &
pids+=($!)
if [ "${TIVARO_WINDOW:-1}" != 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  (cd "$build" && sleep 1 && exec ./tivaro) >"$build/tivaro.log" 2>&1 &
  pids+=($!)
fi
"$build/server/tivaro-server" --port "$port" "$@"
