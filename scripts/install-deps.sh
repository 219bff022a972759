#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
#
#   scripts/install-deps.sh [--bench | --docs]
#
# --bench adds what only the benchmarks use: the process viewers that the idle measurement runs
# beside Korvane as peers, heaptrack, which tells where Korvane's memory goes, and perf, which tells
# where its CPU goes (perf record -t on one of its named threads). --docs adds the notification
# daemon that the README's picture of a desktop notification is taken with
# (scripts/notification-picture.sh).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  clang libclang-rt-14-dev
  qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins libqt6multimedia6 qt6-svg-dev libqt6svg6
  libcurl4-openssl-dev libssl-dev openssl python3-aiosmtpd
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-apps imagemagick
  fontconfig fonts-dejavu-core
  xdg-utils
  clamav clamav-daemon clamdscan
  g++-mingw-w64-x86-64-posix
  # The Windows build's tests run under Wine, in a prefix of their own.
  wine wine64
  # The notification tests' private session bus; the metrics endpoint and the server that scrapes it.
  dbus-daemon
  prometheus-cpp-dev prometheus
  # The Debian package of make deb and its checks: the package's tools, lintian, the desktop entry's
  # and the AppStream file's validators, and man to read the manual pages.
  dpkg-dev fakeroot file lintian desktop-file-utils appstream man-db
)
if [[ ${1:-} == --bench ]]; then
  packages+=(htop btop procps heaptrack linux-perf)
fi
if [[ ${1:-} == --docs ]]; then
  packages+=(dunst)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# The antivirus tests start their own scanning daemon with their own signature. The packages'
# services would start the system's daemon and the signature updater, which downloads from the
# network: keep the updater manual and let no service start while installing.
echo "clamav-freshclam clamav-freshclam/autoupdate_freshclam select manual" | $sudo debconf-set-selections
if [[ ! -e /usr/sbin/policy-rc.d ]]; then
  printf '#!/bin/sh\nexit 101\n' | $sudo tee /usr/sbin/policy-rc.d >/dev/null
  $sudo chmod 755 /usr/sbin/policy-rc.d
  trap '$sudo rm -f /usr/sbin/policy-rc.d' EXIT
fi
if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}"; then
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
