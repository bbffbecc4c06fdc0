#!/usr/bin/env bash
# Installs what is missing, builds Tivaro (optimised) and runs a world: the reference server on the demo
# world, with its administrator console on this terminal, and three headless clients wandering in it
# (walking, turning, talking, gesturing). Extra arguments go to tivaro-server (try --help).
# TIVARO_PORT chooses the port (default 2000); TIVARO_BOTS how many wanderers (default 3).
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
Another client: $build/tools/bot/tivaro-bot --port $port --nick NAME --watch   (run it from $build)

MSG
# The visitors find the media tree in the build folder, and wait a moment for the server to listen.
(cd "$build" && sleep 1 && exec tools/bot/tivaro-bot --port "$port" --count "$bots" --nick visitante --wander) \
  >"$build/visitors.log" 2>&1 &
visitors=$!
trap 'kill "$visitors" 2>/dev/null || true' EXIT
"$build/server/tivaro-server" --port "$port" "$@"
