#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tenarai need.
# Does nothing when everything is already there.
set -euo pipefail

packages=(
  cmake g++ make pkgconf git
  qt6-base-dev qt6-qpa-plugins qt6-multimedia-dev libpng-dev zlib1g-dev libbenchmark-dev
  libqt6sql6-sqlite sqlite3
  libopencv-imgproc-dev libisal-dev qt6-translations-l10n qt6-l10n-tools qt6-tools-dev libxcb1-dev
  xvfb xauth xdotool x11-utils libx11-dev
  fonts-noto-cjk pngcheck imagemagick
  desktop-file-utils appstream lintian dpkg-dev file
)

# Real pictures for the tests of the measures and their validation set, taken from a Debian
# package's files without installing it (it would bring a whole Python stack): scikit-image's
# sample data, pictures of many kinds (people, an animal, objects, a scene, line art, a silhouette).
fetch_photographs() {
  local data tmp f missing=() files=(coffee.png camera.png astronaut.png chelsea.png rocket.jpg logo.png
    horse.png motorcycle_left.png coins.png phantom.png)
  data="$(cd "$(dirname "$0")/.." && pwd)/.testdata"
  for f in "${files[@]}"; do [ -f "$data/$f" ] || missing+=("$f"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  mkdir -p "$data"
  tmp=$(mktemp -d)
  (cd "$tmp" && apt-get download python3-skimage >/dev/null 2>&1) || {
    echo "Could not download python3-skimage for its sample pictures (try apt-get update as root)." >&2
    rm -rf "$tmp"
    return 1
  }
  dpkg-deb --fsys-tarfile "$tmp"/python3-skimage_*.deb |
    tar -x -C "$tmp" $(printf "./usr/lib/python3/dist-packages/skimage/data/%s " "${missing[@]}")
  for f in "${missing[@]}"; do cp "$tmp/usr/lib/python3/dist-packages/skimage/data/$f" "$data/$f"; done
  rm -rf "$tmp"
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then fetch_photographs; exit; fi

line="apt-get install -y --no-install-recommends ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null && sudo -v; then
    sudo="sudo"
  else
    echo "Tenarai needs these Debian packages, and installing them needs root:" >&2
    echo "  ${missing[*]}" >&2
    echo "Run this as root (for example after 'su -'), then run this script again:" >&2
    echo "  apt-get update && $line" >&2
    exit 1
  fi
fi
echo "Installing ${#missing[@]} Debian packages (on a fresh minimal Debian 12 some 530 with what they need, a download of about 340 MB and 1.2 GB on disk; this takes a few minutes):"
echo "  ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fetch_photographs
