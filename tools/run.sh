#!/usr/bin/env bash
# Installs what is missing, builds Tivaro (optimised) and starts the world server on the demo world,
# with its administrator console on this terminal. Extra arguments go to tivaro-server (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIVARO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"

cat <<'MSG'

Starting tivaro-server on the demo world (127.0.0.1:2000 unless --port says otherwise).
Type "help" for the administrator's commands ("users", "say TEXT", "sound novamsg.wav"...),
"quit" to stop. Clients connect to this address and port.

MSG
exec "$build/server/tivaro-server" "$@"
