#!/usr/bin/env bash
# Checks the Debian package that make deb made in BUILD_DIR: lintian finds no error in it, and the
# installed menu entry and AppStream file pass their validators.
# Usage: check-deb.sh BUILD_DIR
set -euo pipefail

deb=$(ls -t "$1"/korvane_*.deb | head -n 1)
echo "Checking $deb"
lintian --fail-on error --info "$deb"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
echo "$deb: lintian reports no error; the menu entry and the AppStream file are valid"
