# Sourced by the scripts that start the window. As root (a container, sudo) the browser engine inside the
# window refuses to start with its sandbox on: it is turned off for this run, and said so in one line.
if [ "$(id -u)" -eq 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX:-}" ]; then
  echo "Running as root: the window's browser sandbox is off for this run (QTWEBENGINE_DISABLE_SANDBOX=1)."
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
