#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Run as root it installs them; otherwise it names what is missing and goes on.
set -u
want=(cmake ninja-build g++ pkg-config ccache
      libsdl2-dev libsdl2-mixer-dev libfreetype-dev libjpeg62-turbo-dev libzip-dev
      libgtest-dev libgmock-dev libbenchmark-dev libxml2-dev
      fonts-dejavu-core fonts-wqy-microhei
      # xvfb-run: the lost-display test runs the game under X servers of its own
      xvfb xauth
      # the X test of the first level: xdotool's mouse and keys, xwd's pictures, the X helper
      xdotool x11-apps libx11-dev)
case "${1:-}" in
  fuzz) want+=(clang libclang-rt-dev) ;;
esac
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq "${missing[@]}" >/dev/null 2>&1 ||
    { apt-get update -qq >/dev/null 2>&1 && apt-get install -y -qq "${missing[@]}"; } || exit 1
else
  echo "missing packages (run as root to install): ${missing[*]}" >&2
fi
