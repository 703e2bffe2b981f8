#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Orca screen reader for real against seriove and checks what it
# speaks: in the classic window the unit keys when it opens, the results
# after a press, and nothing that could pass for an answer after an error
# box has closed; in the workbench the best answer once while typing and
# nothing from the unfocused table, each list's choice on focus and on
# change, the rows box's value, the table's cells with their columns, and
# the page's name on switching pages.
# Everything runs on a private desktop: Xvfb, a session bus, PulseAudio
# with a null sink (speech-dispatcher needs a sound device), the AT-SPI bus
# and Orca with its debug log, where every "SPEECH OUTPUT" line is what a
# user would hear. CI does not run this (it runs the bus tests in
# tests/window_bus_test.cpp); it installs Orca and its company, and where
# it cannot it says so and ends with 77.
# Usage: scripts/check-screen-reader.sh [build-dir]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
program=$(realpath "$build/app/seriove")
[ -x "$program" ] || { echo "no $program: build it first (scripts/run.sh)" >&2; exit 2; }

packages=(orca speech-dispatcher speech-dispatcher-espeak-ng pulseaudio at-spi2-core dbus-daemon
          dbus-x11 xvfb xdotool)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Where Orca cannot run, say so and why, and end with 77 (skipped): the
# bus tests, which CI runs, still check what readers receive.
cannot_run() { echo "SKIP: Orca cannot run here: $*"; exit 77; }
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  [ -z "$SUDO" ] || command -v sudo >/dev/null || cannot_run "missing ${missing[*]}, and no root to install them"
  export DEBIAN_FRONTEND=noninteractive
  { $SUDO apt-get update -q && $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"; } ||
    cannot_run "the packages ${missing[*]} could not be installed"
fi
for tool in orca Xvfb dbus-daemon pulseaudio xdotool /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || cannot_run "$tool is missing"
done

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null || true
  sleep 0.5
  rm -rf "$work"
}
trap cleanup EXIT
# With ORCA_LOG=FILE, Orca's whole debug log is kept there.
keep_log() { [ -z "${ORCA_LOG:-}" ] || cp "$log" "$ORCA_LOG"; }

# A home, runtime and configuration of its own: nothing of the caller's
# desktop or Orca settings takes part.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/home/.config
export XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME" "$XDG_DATA_HOME/orca" "$XDG_CONFIG_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY AT_SPI_BUS_ADDRESS SESSION_MANAGER

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 number <&"$fd"
export DISPLAY=":$number"

# A real session bus, with service activation, as a desktop has.
read -r DBUS_SESSION_BUS_ADDRESS bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 |
                                              paste -sd ' ')
export DBUS_SESSION_BUS_ADDRESS

pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
  --load=module-native-protocol-unix --load=module-null-sink >"$work/pulse.log" 2>&1 &
pids+=($!)
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)

# Orca's hang check would end it on a loaded machine; its debug file is
# block-buffered unless told otherwise.
cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'PY'
import orca.settings
orca.settings.timeoutTime = 120
import orca.debug
if orca.debug.debugFile is not None:
    orca.debug.debugFile.reconfigure(line_buffering=True)
PY
log=$work/orca.log
orca --debug-file="$log" >"$work/orca.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$log" ] && break; sleep 0.2; done
[ -s "$log" ] || cannot_run "Orca did not start (see its output: $(head -c 300 "$work/orca.out"))"
sleep 8

# What Orca said, a line per utterance, without its quotes and voice.
spoken() {
  grep 'SPEECH OUTPUT' "$log" | sed -E -e "s/.*SPEECH OUTPUT: *//" -e "s/^'//" -e "s/' ?\{.*$//" -e 's/ *$//' || true
}
said_since() { spoken | tail -n +"$(($1 + 1))"; }

passed=0
failed=0
check() {  # check NAME COMMAND...: one case on its own line
  local name=$1; shift
  if "$@"; then echo "PASS $name"; passed=$((passed + 1)); else echo "FAIL $name"; failed=$((failed + 1)); fi
}

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/seriove.log" 2>&1 &
pids+=($!)
window=$(xdotool search --sync --name 'seriove spojeni R1\+R2' | head -1)
mark=$(spoken | wc -l)
# No window manager: the window gets the focus as one would give it.
xdotool windowfocus --sync "$window"
sleep 4
start_speech=$(said_since "$mark")
check "the unit keys are spoken when the window opens" grep -q 'Alt+K kOhm' <<<"$start_speech"

mark=$(spoken | wc -l)
xdotool type --delay 80 '4.7'
xdotool key --delay 200 alt+k shift+Tab space
sleep 4
press_speech=$(said_since "$mark")
check "the results are spoken after a press" grep -q 'R1 = 4600; R2 = 100; Chyba abs(R-(R1+R2)) = 0' <<<"$press_speech"

xdotool key --delay 200 shift+Tab
xdotool type --delay 80 'abc'
xdotool key --delay 200 Tab space
sleep 4
mark=$(spoken | wc -l)
xdotool key Return
sleep 4
after_box=$(said_since "$mark")
check "nothing like a result is spoken after the error box closes" \
  bash -c '! grep -q "R1 =" <<<"$1"' _ "$after_box"

echo "-- Orca spoke at the start:"; sed 's/^/   /' <<<"$start_speech"
echo "-- after the press:"; sed 's/^/   /' <<<"$press_speech"
echo "-- after the error box closed:"; sed 's/^/   /' <<<"$after_box"

# The workbench, as its desktop action opens it, with no kept settings.
kill "${pids[-1]}" 2>/dev/null || true
wait "${pids[-1]}" 2>/dev/null || true
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" --workbench >"$work/workbench.log" 2>&1 &
pids+=($!)
mark=$(spoken | wc -l)
window=$(xdotool search --sync --name '^seriove workbench$' | head -1)
xdotool windowfocus --sync "$window"
sleep 4
opened=$(said_since "$mark")
echo "-- the workbench opened:"; sed 's/^/   /' <<<"$opened"
check "the workbench opens in its value box, and no layered pane is heard" \
  bash -c 'grep -q "Value:" <<<"$1" && ! grep -qi "layered pane" <<<"$1"' _ "$opened"

# step NAME KEYS...: keys as xdotool names them (or "type:TEXT", typed as a
# slow typist does), then what Orca said in the four seconds after.
declare -A heard
step() {
  local name=$1; shift
  local mark; mark=$(spoken | wc -l)
  for k in "$@"; do
    case $k in
      type:*) xdotool type --delay 200 "${k#type:}" ;;
      slowly:*)  # a slow typist: half a second after each key
        local text=${k#slowly:} i
        for ((i = 0; i < ${#text}; i++)); do xdotool type "${text:i:1}"; sleep 0.5; done ;;
      *) xdotool key --delay 300 "$k" ;;
    esac
  done
  sleep 4
  heard[$name]=$(said_since "$mark")
  echo "-- $name:"; sed 's/^/   /' <<<"${heard[$name]}"
}

step typing type:4k7
check "typing a value: the best answer is heard" grep -q 'Best: R1 ' <<<"${heard[typing]}"
check "typing a value: the best answer is heard once" \
  bash -c '[ "$(grep -c "Best: " <<<"$1")" -eq 1 ]' _ "${heard[typing]}"
check "typing a value: nothing comes from the table, which has no focus" \
  bash -c '! grep -v "^notification" <<<"$1" | grep -qiE "table|in series"' _ "${heard[typing]}"
check "typing a value: no empty notification" bash -c '! grep -qxE "notification\.?" <<<"$1"' _ "${heard[typing]}"

step slow_typing ctrl+a BackSpace slowly:2k2
check "typing slowly: each pause is heard, and never an empty notification" \
  bash -c 'grep -q "Best: R1 " <<<"$1" && ! grep -qxE "notification\.?" <<<"$1"' _ "${heard[slow_typing]}"

step unit Tab
check "Tab to a list: its name and its choice are heard" \
  bash -c 'grep -q "^Unit: combo box" <<<"$1" && grep -qE "^Ohm\.?$" <<<"$1"' _ "${heard[unit]}"
step unit_changed Down
check "Down in a list: the new choice is heard" grep -q 'kOhm' <<<"${heard[unit_changed]}"
check "a new unit: nothing comes from the table" bash -c '! grep -qiE "table with" <<<"$1"' _ "${heard[unit_changed]}"

step rows alt+r Up
check "the rows box's new value is heard" grep -qxE '11\.?' <<<"${heard[rows]}"
check "new rows: nothing comes from the table" bash -c '! grep -qiE "table with" <<<"$1"' _ "${heard[rows]}"

step unit_again alt+n
check "back in the list: the choice made is heard" grep -qE '^kOhm\.?$' <<<"${heard[unit_again]}"

step table alt+a
check "entering the table: its first row is heard, each cell saying what it is" \
  bash -c 'grep -qx "rank 1\.\?" <<<"$1" && grep -qE "^R1 [0-9]+ Ohm" <<<"$1"' _ "${heard[table]}"
step table_down Down
check "Down in the table: the next row, each cell saying what it is" \
  bash -c 'grep -qx "rank 2\.\?" <<<"$1" && grep -qE "^error [0-9.]+ percent" <<<"$1"' _ "${heard[table_down]}"
step table_right Right
check "Right in the table: the column's header and the cell" \
  bash -c 'grep -q "R1 (Ohm)" <<<"$1" && grep -qE "R1 [0-9]+ Ohm" <<<"$1"' _ "${heard[table_right]}"

step page ctrl+Next
check "Ctrl+PgDn: the new page is named" grep -q 'Divider' <<<"${heard[page]}"
check "switching pages: no layered pane, and no old answer as news" \
  bash -c '! grep -qiE "layered pane|^notification" <<<"$1"' _ "${heard[page]}"
step mode alt+m Down
check "a new divider mode: its name is heard" grep -q 'Feedback pin' <<<"${heard[mode]}"
check "a new divider mode: its own voltages, no message about the old ones" \
  bash -c '! grep -qi "outside" <<<"$1"' _ "${heard[mode]}"
step page_back ctrl+Prior
check "Ctrl+PgUp: the page before is named" grep -q 'Resistance' <<<"${heard[page_back]}"
keep_log

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
