#!/usr/bin/env bash
# Installs what is missing, builds with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (fuzz targets included) and runs the whole test suite, a one-minute fuzz run among it.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

build=build/check
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTIVARO_SANITIZE=ON \
  -DTIVARO_BUILD_FUZZ=ON \
  -DTIVARO_BUILD_BENCH=ON \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
ctest --test-dir "$build" --output-on-failure --timeout 900 -j "$(nproc)"
