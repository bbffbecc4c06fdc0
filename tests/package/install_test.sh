#!/usr/bin/env bash
# The Debian packages as a user meets them: built from this build, validated, installed into the machine,
# the installed server and the installed client run by an ordinary user whose home is empty (the client
# driven by real X input under Xvfb), then removed and purged. It changes the machine, so it runs only as
# root in CI (or with TIVARO_PACKAGE_TEST=1); otherwise it says so and is skipped.
# Arguments: BUILD_DIR.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$(id -u)" -ne 0 ] || [ -z "${CI:-}${TIVARO_PACKAGE_TEST:-}" ]; then
  echo "SKIPPED: installs packages into this machine; runs as root in CI, or with TIVARO_PACKAGE_TEST=1"
  exit 77
fi
for tool in cpack apt-get dpkg lintian desktop-file-validate appstreamcli xvfb-run xdotool useradd setpriv; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
chmod 755 "$work"
user=tivaro-pkgtest
home="$work/home"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  apt-get purge -y -qq tivaro tivaro-server >/dev/null 2>&1 || true
  userdel -r "$user" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.log; do [ -f "$f" ] && { echo "== $f"; grep -v '^ \*\|^$\|GpuControl' "$f" | tail -n 12; }; done
  exit 1
}

# ---- build and validate ----------------------------------------------------------------------------------
(cd "$build" && cpack -G DEB -B "$work/packages" >"$work/cpack.log" 2>&1) || fail "cpack"
client=$(ls "$work"/packages/tivaro_*.deb)
server=$(ls "$work"/packages/tivaro-server_*.deb)
lintian --fail-on error "$client" "$server" >"$work/lintian.log" 2>&1 || fail "lintian reports errors"

if ss -ltn 2>/dev/null | grep -q ':2000 '; then fail "port 2000 is taken: the demo world's port"; fi
apt-get install -y -qq "$client" "$server" >"$work/apt.log" 2>&1 || fail "the packages do not install"
desktop-file-validate /usr/share/applications/org.example.tivaro.desktop || fail "desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/org.example.tivaro.metainfo.xml >"$work/appstream.log" 2>&1 ||
  fail "metainfo"
for f in /usr/bin/tivaro /usr/bin/tivaro-server /usr/bin/tivaro-bot /usr/share/tivaro/Media/World/World.wld \
         /usr/share/tivaro/Media/Help/ajuda.html /usr/share/tivaro/servers.dat /etc/xdg/Tivaro/ControlRegTV.ini \
         /etc/tivaro/world.json /lib/systemd/system/tivaro-server.service /usr/share/man/man1/tivaro.1.gz; do
  [ -e "$f" ] || fail "not installed: $f"
done
getent passwd tivaro >/dev/null || fail "the server's user was not made"

# ---- an ordinary user runs them ----------------------------------------------------------------------------
useradd -m -d "$home" -s /bin/bash "$user"
marker="$work/marker"
touch "$marker"
sleep 1
# setpriv runs the command itself (no process between), so a background start's pid is the one to stop.
as_user=(setpriv --reuid "$user" --regid "$user" --init-groups env HOME="$home" USER="$user")
"${as_user[@]}" /usr/bin/tivaro-server --port 2000 </dev/null >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q "listening on" "$work/server.log" && break; sleep 0.2; done
grep -q "listening on" "$work/server.log" || fail "the installed server did not start"

cat >"$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
# As the user, inside Xvfb: start the installed client, choose the demo world, confirm an identity.
set -u
export LC_ALL=C.UTF-8  # the captions looked for are the source language's
unset LANGUAGE
export QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0
cd "$HOME"
/usr/bin/tivaro >"$WORK/tivaro.log" 2>&1 &
pid=$!
# Searched anew at each use: while the program starts, windows come and go (its browser views' own) and a
# search may see none for a moment.
win() {
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '^Tivaro$' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Tivaro" ] && echo "$w"
  done | tail -n 1
}
shown=""
for _ in $(seq 300); do shown=$(win); [ -n "$shown" ] && break; sleep 0.2; done
[ -n "$shown" ] || { echo "no window"; kill "$pid"; exit 1; }
for _ in $(seq 100); do xdotool search --onlyvisible --name 'Tivaro - Carregando' >/dev/null 2>&1 || break; sleep 0.2; done
sleep 2
for _ in $(seq 15); do
  xdotool windowraise "$(win)" 2>/dev/null; xdotool windowfocus "$(win)" 2>/dev/null; sleep 0.2
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(win)" ] && break
done
xdotool mousemove --window "$(win)" 200 71 click 1; sleep 0.3
xdotool type --delay 40 "Demo Tivaro"; xdotool key Return
form=""
for _ in $(seq 75); do form=$(xdotool search --onlyvisible --name '^Identidade Virtual$' 2>/dev/null | tail -n 1); [ -n "$form" ] && break; sleep 0.2; done
for _ in $(seq 25); do  # shown is not yet given the keyboard
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$form" ] && break
  xdotool windowfocus "$form" 2>/dev/null; sleep 0.2
done
sleep 0.3 # the keyboard is on the nickname
xdotool type --delay 40 "Pacote"; xdotool key Return
for _ in $(seq 75); do grep -q "Pacote logged in" "$WORK/server.log" && break; sleep 0.2; done
sleep 1
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
DRIVE
chmod 755 "$work/drive.sh"
chmod 777 "$work"
"${as_user[@]}" WORK="$work" xvfb-run -a -s "-screen 0 1024x768x24" "$work/drive.sh" >"$work/drive.log" 2>&1 ||
  fail "the client could not be driven"
grep -q "Pacote logged in" "$work/server.log" || fail "the installed client did not enter the world"

grep -q "Pacote" "$home/.config/tivaro/user.ini" || fail "user.ini is not in the user's configuration folder"

# ---- root runs it (a container, sudo) ------------------------------------------------------------------------
# Without the browser's sandbox setting the program says why, on standard error (and in a box), not silently.
cat >"$work/root.sh" <<'ROOT'
#!/usr/bin/env bash
set -u
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0 LC_ALL=C.UTF-8
unset QTWEBENGINE_DISABLE_SANDBOX QTWEBENGINE_CHROMIUM_FLAGS
export HOME="$WORK/root-home"  # root's own folders stay untouched
mkdir -p "$HOME"
cd "$HOME"
/usr/bin/tivaro >"$WORK/root-refused.log" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q "QTWEBENGINE_DISABLE_SANDBOX" "$WORK/root-refused.log" && break; sleep 0.1; done
grep -q "QTWEBENGINE_DISABLE_SANDBOX" "$WORK/root-refused.log" || { echo "no word on standard error"; kill "$pid"; exit 1; }
box=""
for _ in $(seq 50); do box=$(xdotool search --onlyvisible --pid "$pid" --name '^Tivaro$' 2>/dev/null | head -n 1); [ -n "$box" ] && break; sleep 0.1; done
[ -n "$box" ] || { echo "no box"; kill "$pid"; exit 1; }
kill "$pid"; wait "$pid" 2>/dev/null
# The run script's way: the sandbox off, said in one line, and the window comes up.
. "$SOURCE/tools/browser-sandbox.sh" >"$WORK/root-note.log"
grep -q "sandbox is off" "$WORK/root-note.log" || { echo "the run script's note is missing"; exit 1; }
/usr/bin/tivaro >"$WORK/root-window.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 300); do window=$(xdotool search --onlyvisible --pid "$pid" --name '^Tivaro$' 2>/dev/null | head -n 1); [ -n "$window" ] && break; sleep 0.2; done
sleep 1
alive=0; kill -0 "$pid" 2>/dev/null && alive=1
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
[ -n "$window" ] && [ "$alive" = 1 ] || { echo "no window as root"; exit 1; }
exit 0
ROOT
chmod 755 "$work/root.sh"
WORK="$work" SOURCE="$source" xvfb-run -a -s "-screen 0 1024x768x24" "$work/root.sh" >"$work/root.log" 2>&1 ||
  fail "as root: $(cat "$work/root.log")"
[ -f "$home/.local/share/tivaro/HTMLChat/chat.html" ] || fail "the chat page is not in the user's data folder"
cmp -s /usr/share/tivaro/servers.dat "$home/.local/share/tivaro/servers.dat" || fail "the world list was not seeded"
[ -d "$home/.cache/tivaro/nametags" ] || fail "no cache folder"
written=$(find /usr /etc/xdg/Tivaro /etc/tivaro -newer "$marker" -type f 2>/dev/null | grep -v __pycache__ || true)
[ -z "$written" ] || fail "written under the installation: $written"

# ---- removed, then purged: Debian's rules for configuration files ------------------------------------------
for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
pids=()
apt-get remove -y -qq tivaro tivaro-server >"$work/remove.log" 2>&1 || fail "remove"
[ ! -e /usr/bin/tivaro ] || fail "the program stays after remove"
[ -f /etc/xdg/Tivaro/ControlRegTV.ini ] || fail "remove took the configuration file"
[ -f /etc/tivaro/world.json ] || fail "remove took the world file"
dpkg-query -W -f='${Status}\n' tivaro | grep -q "config-files" || fail "tivaro is not left as config-files"
apt-get purge -y -qq tivaro tivaro-server >"$work/purge.log" 2>&1 || fail "purge"
[ ! -e /etc/xdg/Tivaro/ControlRegTV.ini ] || fail "purge left the configuration file"
[ ! -e /etc/tivaro/world.json ] || fail "purge left the world file"
echo "PASS: built, validated, installed, run by $user, removed and purged"
