#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the renderer need (Debian 12).
# Skips apt entirely when everything is already there, so repeated runs stay fast.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git patch
    juce-modules-source fst-dev libfftw3-dev
    clang-22 libclang-rt-22-dev llvm-22
    libasound2-dev libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-wine libicu-dev acl attr
    # System faces for preset names the embedded face cannot draw: Greek, Cyrillic and combining
    # accents; Thai; Devanagari, Bengali, Tamil and Sinhala. FreeSerif has all of these in one
    # face, so that a name mixing them is drawn whole.
    fonts-dejavu-core fonts-tlwg-loma-ttf fonts-lohit-deva fonts-lohit-beng-bengali fonts-lohit-taml fonts-lklug-sinhala
    fonts-freefont-ttf
    xvfb xauth imagemagick xdotool
    libgl-dev libgl1-mesa-dri
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
