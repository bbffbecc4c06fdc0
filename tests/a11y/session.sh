# Sourced by the AT-SPI tests: skips (77) where AT-SPI is missing, runs the script again inside a private
# session bus, and starts the accessibility bus there. Needs $here (this folder) and start_work's $work.
launcher=/usr/libexec/at-spi-bus-launcher
if ! command -v dbus-run-session >/dev/null || [ ! -x "$launcher" ] || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "skipped: AT-SPI (at-spi2-core, dbus-daemon, python3-pyatspi) is not installed"
  exit 77
fi
if [ -z "${TIVARO_IN_SESSION:-}" ]; then
  TIVARO_IN_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
export LC_ALL=C.UTF-8 # the program's own captions: its source language
unset LANGUAGE
start_work
"$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)
