#!/usr/bin/env bash
# Installs what is missing, builds Tivaro (optimised) and runs what exists so far: the wire protocol's
# benchmark, which frames and decodes a busy world's traffic and prints its figures.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIVARO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"

"$build/bench/bench_framing" "$@"
