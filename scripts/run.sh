#!/usr/bin/env bash
# Installs what is missing, builds the Windows program and starts the monitor under Wine in a
# headless session (Xvfb, PulseAudio null microphone) with a persistent prefix under build/.
# The monitor stays in the tray until it is ended from its menu ("Exit") or with Ctrl+C here;
# either way the session is stopped again.
#   scripts/run.sh            the monitor alone
#   scripts/run.sh --mouse    with the emulated mouse plugged in (tools/mouse-emu)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_ROOT:-$root/build}
with_mouse=0
[ "${1:-}" = "--mouse" ] && with_mouse=1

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

# The emulated mouse: its device libraries for the monitor only, and its server, started before
# the monitor so that the monitor finds the mouse already plugged in. The factory profiles give
# no button the microphone, so the demonstration uses settings of its own (config.ini beside
# the monitor names their registry key): button 5 of the active profile mutes the microphone.
demo_key='software\MouseMonitorDemo'
if [ "$with_mouse" = 1 ]; then
  printf '[options]\r\nProfileRegFolder=MouseMonitorDemo\r\nprofileFolder=MouseMonitorDemo\r\n' \
    >"$run_dir/config.ini"
  wine "$build/win/tools/demo-settings/demo-settings.exe" "$demo_key" </dev/null
  wine_env_install_mouse "$build/win" ZEZURAZ.EXE
  wine "$build/win/tools/mouse-emu/mouse-emu.exe" serve </dev/null >"$build/mouse-emu.log" 2>&1 &
  emu="WINEPREFIX=$WINEPREFIX wine $build/win/tools/mouse-emu/mouse-emu.exe"
  cat <<MOUSE
Emulated mouse plugged in (the monitor opens it about 3 s after its start). From another terminal:
  microphone button:  $emu press 5      -> trace "Microphone muted" / "Microphone unmuted"
  select profile 3:   $emu profile 3    -> "ProfileID" = 3 (and message 7040 to the stand-in)
  the monitor's traces:   grep OutputDebugString $build/run.log
  the recorded profile:   WINEPREFIX=$WINEPREFIX wine reg query 'HKCU\\$demo_key' /v ProfileID
  the stand-in's record:  $run_dir/RAZEZUV.messages.txt (click the tray icon to start it)
MOUSE
fi

cat <<INFO
The monitor is running in the tray of a virtual screen: DISPLAY=$DISPLAY
  screenshot:      DISPLAY=$DISPLAY import -window root /tmp/monitor.png
  open its menu:   DISPLAY=$DISPLAY xdotool mousemove 12 32 click 3   (Wine's tray at the top left)
  watch it live:   x11vnc -display $DISPLAY   (if installed), then a VNC viewer on port 5900
  stop it:         "Exit" in its menu, or Ctrl+C here
INFO
# The monitor's debugger traces (OutputDebugStringW) go to the log with Wine's "seh" warnings.
WINEDEBUG=-all,warn+seh,warn+debugstr wine "$run_dir/ZEZURAZ.EXE" </dev/null >"$build/run.log" 2>&1 ||
  true
