#!/usr/bin/env bash
# Installs every Debian package Tivaro needs to build, test, fuzz and run.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config clang-format
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # user interface and network
  zlib1g-dev qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6opengl6-dev qt6-tools-dev qt6-l10n-tools
  # 3D engine, sound, downloads
  libirrlicht-dev libsdl2-mixer-dev timgm6mb-soundfont libcurl4-openssl-dev
  # the chat store: SQLite with its full-text index
  libsqlite3-dev
  # headless and on-screen tests
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core fonts-liberation xdotool imagemagick openbox
  # a Wayland desktop for the start-up test: weston with Xwayland, and Qt's Wayland plugin as desktops have it
  weston xwayland qt6-wayland
  # the window read as a screen reader reads it: the accessibility bus and its Python client
  at-spi2-core dbus-daemon python3-pyatspi
  # a real FTP server for the download tests and the demo
  python3-pyftpdlib
  # packages: manual pages, dependencies, validators
  help2man dpkg-dev lintian desktop-file-utils appstream
  # the reference server's assistant: dictionaries
  dict-freedict-por-eng wordnet-base
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
