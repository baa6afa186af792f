# Sourced by run.sh and test.sh: a headless Windows session under Wine.
#   wine_env_start PREFIX   Xvfb, a PulseAudio null source as the default microphone,
#                           a 32-bit prefix (made once), a persistent wineserver.
#   wine_env_prefix PREFIX  only the prefix and its server, in the running session.
#   wine_env_stop           stops all of it again.
#   wine_env_install_mouse BUILD_WIN_DIR [EXE...]
#                           the emulated mouse's "setupapi"/"hid" replacements for the programs
#                           that test against it (default: those the build marks, listed in
#                           BUILD_WIN_DIR/mouse-programs.txt).
# Exports WINEPREFIX, WINEARCH, WINEDEBUG, WINEDLLOVERRIDES, DISPLAY, PULSE_SERVER.

wine_env_start() {
  local prefix=$1
  WINE_ENV_RUNTIME=$(mktemp -d /tmp/monitor-wine.XXXXXX)
  export WINEPREFIX=$prefix WINEARCH=win32
  export WINEDEBUG=${WINEDEBUG:--all}
  # No Mono or Gecko dialogs on first start.
  export WINEDLLOVERRIDES="mscoree,mshtml="

  # One X server for the whole run; -displayfd picks a free display number.
  exec 8> "$WINE_ENV_RUNTIME/display"
  Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  WINE_ENV_XVFB=$!
  local i
  for i in $(seq 100); do [ -s "$WINE_ENV_RUNTIME/display" ] && break; sleep 0.05; done
  exec 8>&-
  export DISPLAY=":$(head -n1 "$WINE_ENV_RUNTIME/display")"

  # PulseAudio as root needs its own HOME and runtime folder; the null source is the microphone.
  mkdir -p "$WINE_ENV_RUNTIME/pulse"
  HOME=$WINE_ENV_RUNTIME XDG_RUNTIME_DIR=$WINE_ENV_RUNTIME/pulse \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$WINE_ENV_RUNTIME/pulse/native" \
    --load="module-null-sink sink_name=speakers" \
    --load="module-null-source source_name=mic" >/dev/null 2>&1 &
  WINE_ENV_PULSE=$!
  export PULSE_SERVER=unix:$WINE_ENV_RUNTIME/pulse/native
  for i in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  pactl set-default-source mic >/dev/null 2>&1 || true

  wine_env_prefix "$prefix"
}

# A 32-bit prefix (made once) with its persistent server; needs the session of wine_env_start
# (or its DISPLAY and PULSE_SERVER). Also for tests that want a prefix of their own.
wine_env_prefix() {
  export WINEPREFIX=$1 WINEARCH=win32
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 </dev/null
    wineserver -w
    # The prefix's Documents, Desktop, ... link to $HOME; make them real folders so that
    # nothing run here writes into the real home folder.
    local d
    for d in "$WINEPREFIX"/drive_c/users/*/*; do
      if [ -L "$d" ]; then rm -f "$d"; mkdir -p "$d"; fi
    done
  fi
  # A persistent server, and the session's services started once with quiet stdio.
  wineserver -p 2>/dev/null || true
  wineboot >/dev/null 2>&1 </dev/null
}

wine_env_stop() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
  [ -n "${WINE_ENV_PULSE:-}" ] && kill "$WINE_ENV_PULSE" 2>/dev/null || true
  [ -n "${WINE_ENV_XVFB:-}" ] && kill "$WINE_ENV_XVFB" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "${WINE_ENV_RUNTIME:-}" ] && rm -rf "$WINE_ENV_RUNTIME"
  WINE_ENV_PULSE= WINE_ENV_XVFB= WINE_ENV_RUNTIME=
}

# Programs that see the emulated mouse: the monitor and the tests and benchmarks that drive it,
# marked in the build (monitor_sees_emulated_mouse). Every other program of the prefix
# (services.exe, explorer.exe, ...) keeps Wine's own libraries.
wine_env_install_mouse() {
  local build=$1; shift
  local programs=$*
  if [ -z "$programs" ]; then
    programs=$(cat "$build/mouse-programs.txt") || return 1
  fi
  local system32="$WINEPREFIX/drive_c/windows/system32" lib exe
  for lib in setupapi hid; do
    cp "$build/tools/mouse-emu/$lib.dll" "$system32/$lib.dll" || return 1
  done
  # Per-program overrides: the full-path load of <system folder>\SetupApi.dll and HID.dll
  # then takes these files instead of Wine's built-in libraries.
  local reg="$WINEPREFIX/mouse-emu-overrides.reg"
  echo "REGEDIT4" > "$reg"
  for exe in $programs; do
    printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s\\DllOverrides]\n' "$exe"
    printf '"setupapi"="native"\n"hid"="native"\n'
  done >> "$reg"
  wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" >/dev/null 2>&1 </dev/null
}
