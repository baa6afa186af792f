#!/usr/bin/env bash
# Installs what is missing, builds the Windows program and starts the monitor under Wine in a
# headless session (Xvfb, PulseAudio null microphone) with a persistent prefix under build/.
# The monitor stays in the tray until it is ended from its menu ("Exit") or with Ctrl+C here;
# either way the session is stopped again.
#   scripts/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_ROOT:-$root/build}

"$root/scripts/setup.sh"
"$root/scripts/build.sh" win

# The monitor runs from a copy of the installed folder, with the configuration stand-in beside
# it under the configuration program's name, so that "Config" and a click on the icon open a
# window. The stand-in is a test tool and never part of dist.
run_dir=$build/run
rm -rf "$run_dir"
cp -r "$build/win/dist" "$run_dir"
cp "$build/win/tools/config-standin/config-standin.exe" "$run_dir/RAZEZUV.EXE"

. "$root/scripts/wine-env.sh"
trap 'wine_env_stop' EXIT
trap 'exit 130' INT TERM
wine_env_start "$build/wine-prefix"

# Emulated mouse: install its replacement device libraries for ZEZURAZ.EXE and start its server
# here, before the monitor (tools/mouse-emu).
if declare -F wine_env_install_mouse >/dev/null; then
  wine_env_install_mouse "$build/win" ZEZURAZ.EXE
fi

cat <<INFO
The monitor is running in the tray of a virtual screen: DISPLAY=$DISPLAY
  screenshot:      DISPLAY=$DISPLAY import -window root /tmp/monitor.png
  open its menu:   DISPLAY=$DISPLAY xdotool mousemove 12 32 click 3   (Wine's tray at the top left)
  watch it live:   x11vnc -display $DISPLAY   (if installed), then a VNC viewer on port 5900
  stop it:         "Exit" in its menu, or Ctrl+C here
INFO
wine "$run_dir/ZEZURAZ.EXE" </dev/null >"$build/run.log" 2>&1 || true
