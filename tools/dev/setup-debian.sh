#!/usr/bin/env bash
# Installs, with apt-get, whatever this project needs that the machine lacks.
# Idempotent; needs root only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libtinyxml-dev
  libosmesa6-dev libgl-dev libglx-dev libx11-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libxext-dev libxtst-dev x11-utils
  libzip-dev unifont xfonts-wqy libfreetype-dev curl
  nginx-light
  libicu-dev jq
  libcpp-httplib-dev libmicrohttpd-dev libsqlite3-dev libsodium-dev
  zenity
  desktop-file-utils appstream lintian dpkg-dev fakeroot file binutils gettext
  chromium chromium-driver
)

missing=()
for p in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
