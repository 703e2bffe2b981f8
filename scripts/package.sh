#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the release preset, makes the Debian
# package with cpack, checks it with lintian (any error or warning fails),
# checks its file list and runs both programs from the unpacked package. The
# package is left in build/release/packages/.
#
# Usage: scripts/package.sh [PRESET]. PRESET is release by default; CI gives
# ci, whose flags are release's plus -Werror, so the package is made from the
# tree the tests have just run on and nothing is built a second time.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
case $preset in
  release | ci) ;;
  *) echo "package.sh: the package is made from the release or the ci preset, not '$preset'" >&2; exit 2 ;;
esac
build=build/$preset
bash scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB)
# cpack names the package for this machine's architecture, as dpkg does.
deb=$(ls "$build"/packages/seriove_*_"$(dpkg --print-architecture)".deb)

echo "== lintian $deb"
# Infos and pedantic tags are shown for the record; errors and warnings fail.
status=0
lintian --fail-on error,warning --display-info --pedantic --tag-display-limit 0 "$deb" || status=$?
[ "$status" -eq 0 ] || { echo "lintian reports errors or warnings" >&2; exit 1; }

echo "== the package's programs and files"
bash packaging/package-test.sh "$deb"
