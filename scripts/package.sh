#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the release preset, makes the Debian
# package with cpack, checks it with lintian (any error or warning fails) and
# runs both programs from the unpacked package. The package is left in
# build/release/packages/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
rm -rf build/release/packages
(cd build/release && cpack -G DEB)
deb=$(ls build/release/packages/seriove_*_amd64.deb)

echo "== lintian $deb"
# Infos and pedantic tags are shown for the record; errors and warnings fail.
status=0
lintian --fail-on error,warning --display-info --pedantic --tag-display-limit 0 "$deb" || status=$?
[ "$status" -eq 0 ] || { echo "lintian reports errors or warnings" >&2; exit 1; }

echo "== the package's programs"
bash packaging/package-test.sh "$deb"
