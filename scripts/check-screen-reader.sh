#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Orca screen reader for real against seriove and checks what it
# speaks: the unit keys when the window opens, the results after a press,
# and nothing that could pass for an answer after an error box has closed.
# Everything runs on a private desktop: Xvfb, a session bus, PulseAudio
# with a null sink (speech-dispatcher needs a sound device), the AT-SPI bus
# and Orca with its debug log, where every "SPEECH OUTPUT" line is what a
# user would hear. CI does not run this; it installs Orca and its company.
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
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null || true
  sleep 0.5
  rm -rf "$work"
}
trap cleanup EXIT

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
sleep 8

spoken() { grep 'SPEECH OUTPUT' "$log" | sed "s/.*SPEECH OUTPUT: *//" || true; }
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
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
