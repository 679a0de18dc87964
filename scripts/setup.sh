#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only those missing), as root or
# through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ git python3
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine64 xvfb xdotool x11-utils imagemagick xclip
  wixl msitools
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
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
# Recommends are wanted: winex11 needs libxrender/libxi and the wine fonts. Never wine32:
# these kernels cannot run 32-bit programs.
"${as_root[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
