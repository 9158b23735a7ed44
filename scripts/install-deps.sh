#!/usr/bin/env bash
# Installs the Debian packages the project needs; does nothing for those
# already present. Run as root (or with sudo available).
set -euo pipefail

packages=(
    cmake g++ make pkg-config ccache mold
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl1-mesa-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    iproute2 procps dpkg-dev file
    xvfb xauth x11-utils imagemagick fonts-noto-cjk
    poppler-utils chromium libsqlite3-dev sqlite3
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: everything is installed"
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
