#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quick when they are all there.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libsqlite3-dev sqlite3 nlohmann-json3-dev libfmt-dev
          libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev libcli11-dev)
# The desktop host: the window, OpenGL through libepoxy (Mesa's software driver where there is no
# GPU), texts, PNG screenshots and golden images, and the offscreen and X-less test runs.
desktop_packages=(libsdl2-dev libsdl2-ttf-dev libepoxy-dev libglm-dev libpng-dev fonts-dejavu-core
                  libgl1-mesa-dri libegl-mesa0 libegl1 libgles2 xvfb xauth xdotool)
packages+=("${desktop_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
