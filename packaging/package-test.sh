#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Unpacks a built seriove .deb into a temporary folder and runs both programs
# from there, so a package that misses a file or a library is caught before
# anyone installs it. Usage: packaging/package-test.sh PACKAGE.deb
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deb=$(realpath "$1")
root=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$root"
}
trap cleanup EXIT

passed=0
failed=0
check() {  # check NAME COMMAND...: one case, reported on its own line
  local name=$1; shift
  if "$@"; then
    echo "PASS $name"; passed=$((passed + 1))
  else
    echo "FAIL $name"; failed=$((failed + 1))
  fi
}

dpkg-deb -x "$deb" "$root" || { echo "FAIL unpacking $deb"; echo "0 passed, 1 failed"; exit 1; }
calc=$root/usr/bin/seriove-calc
window=$root/usr/bin/seriove

calc_answers() {
  [ "$("$calc" -u kOhm 4.7)" = "R1 = 4600  R2 = 100  Chyba abs(R-(R1+R2)) = 0" ] &&
    [ "$("$calc" 4.7)" = "R1 = 1  R2 = 4  Chyba abs(R-(R1+R2)) = 0" ]
}
calc_reports_errors() {
  local status=0
  "$calc" abc 2>/dev/null || status=$?
  [ "$status" -eq 1 ]
}
# The offscreen platform has nobody to close the window: the program must
# still be running, with its window up, after a moment, and then end on
# the usual signal of a session that logs out.
window_starts_offscreen() {
  QT_QPA_PLATFORM=offscreen "$window" >"$root/offscreen.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  sleep 2
  kill -0 "$pid" 2>/dev/null || { cat "$root/offscreen.log"; return 1; }
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null
  return 0
}
# On a real X server the window is closed the way a window manager's close
# button closes it, and the program must then end by itself with status 0.
window_closes_on_x() {
  local fd number xvfb status
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  read -r -t 10 number <&"$fd" || return 1
  DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$window" >"$root/x.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  DISPLAY=":$number" /usr/bin/python3 "$here/../scripts/x-window.py" close "seriove spojeni R1+R2" 20 || return 1
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then echo "still running after the close" >&2; return 1; fi
  wait "$pid"; status=$?
  [ "$status" -eq 0 ] || { cat "$root/x.log"; return 1; }
}
# The workbench is a module of its own: it must be in the package where the
# program looks for it, and open from there.
workbench_starts_offscreen() {
  QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$root/config" "$window" --workbench >"$root/workbench.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  sleep 2
  kill -0 "$pid" 2>/dev/null || { cat "$root/workbench.log"; return 1; }
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null
  return 0
}
manual_pages_read() {
  for page in seriove seriove-calc; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.SH NAME" || return 1
  done
}

# The package's own list, as dpkg will install it: exactly the two programs
# in /usr/bin, executable by everyone, both manual pages compressed where man
# finds them, and the copyright file where Debian policy puts it.
file_list() {
  local listing programs
  listing=$(dpkg-deb -c "$deb") || return 1
  programs=$(awk '$6 ~ "^\\./usr/bin/." { print $1, $6 }' <<<"$listing" | sort)
  [ "$programs" = "-rwxr-xr-x ./usr/bin/seriove
-rwxr-xr-x ./usr/bin/seriove-calc" ] || { echo "programs in /usr/bin:" >&2; echo "$programs" >&2; return 1; }
  local path
  for path in ./usr/share/man/man1/seriove.1.gz ./usr/share/man/man1/seriove-calc.1.gz \
              ./usr/share/doc/seriove/copyright; do
    awk -v path="$path" '$1 ~ "^-" && $6 == path { found = 1 } END { exit !found }' <<<"$listing" ||
      { echo "not in the package: $path" >&2; return 1; }
  done
}

check "the package lists the programs, manual pages and copyright" file_list
check "seriove-calc answers from the package" calc_answers
check "seriove-calc reports a bad value with status 1" calc_reports_errors
check "seriove starts on the offscreen platform" window_starts_offscreen
check "seriove ends with status 0 when its window is closed" window_closes_on_x
check "seriove --workbench opens the workbench from the package" workbench_starts_offscreen
check "both manual pages are in the package" manual_pages_read

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
