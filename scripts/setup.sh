#!/bin/sh
# Installs every Debian 12 package the project needs to build, test and run.
# Idempotent: asks apt only for what is missing, and refreshes the package lists only then.
set -eu

PACKAGES="
build-essential cmake ninja-build ccache pkg-config git
qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-svg-dev qt6-translations-l10n libqt6opengl6-dev libxkbcommon-dev
breeze-icon-theme-rcc
libgl-dev libglx-dev libvulkan-dev
zlib1g-dev libpng-dev libjpeg-dev nettle-dev libxlsxwriter-dev
googletest libgtest-dev libgmock-dev libbenchmark-dev
clang libclang-rt-14-dev clang-format-14
fonts-noto-cjk fonts-wqy-microhei xvfb xauth x11-apps imagemagick
libcanberra-dev sound-theme-freedesktop libxcb1-dev
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: these packages are missing and installing them needs root:$missing" >&2
        exit 1
    fi
    echo "setup: installing$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
fi
