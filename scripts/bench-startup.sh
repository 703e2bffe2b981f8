#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up cost of seriove against bare Qt windows from the same build: time
# and CPU from process start to the window mapped and to its first paint, and
# peak memory, on a private Xvfb display. The yardstick is the window with one
# label, which pays for fonts as any window with text does.
# Usage: scripts/bench-startup.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-20}
cmake --build "$build" --target seriove bench_bare_window bench_bare_window_text >/dev/null

# Xvfb picks a free display itself and writes its number to the pipe.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
read -r -t 10 number <&"$fd"
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
/usr/bin/python3 bench/startup_probe.py "$runs" "$build/bench/bench_bare_window_text" \
  "$build/bench/bench_bare_window" "$build/app/seriove"
