# The desktop around the player in the end-to-end tests on real desktop stacks: a window
# manager, a fresh home folder, a Chinese locale and a private sound server, each started by
# the test in its own scratch folder and ended with it. Sourced after e2e_lib.sh; a test calls
# desktop_begin in place of e2e_begin.

E2E_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
DESKTOP_PIDS=()
E2E_PLAYER_ENV=()

desktop_begin() {
  e2e_begin "$@"
  trap desktop_end EXIT
}

# Ends what desktop_begin and the starters below began, newest first, then what e2e_begin began.
desktop_end() {
  local status=$? i
  if [ -n "${E2E_PLAYER_PID:-}" ] && kill -0 "$E2E_PLAYER_PID" 2>/dev/null; then
    kill "$E2E_PLAYER_PID" 2>/dev/null || true
  fi
  for ((i = ${#DESKTOP_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${DESKTOP_PIDS[i]}" 2>/dev/null || true
  done
  set +e # e2e_end takes the status from $?, which only a failing command can set here
  (exit "$status")
  e2e_end
}

# A home folder of its own, as a new user's: no settings, caches or remembered dialog state
# from earlier runs. GStreamer keeps its plugin registry where it was, so a start does not
# rescan every plugin.
fresh_home() {
  local registry="${XDG_CACHE_HOME:-$HOME/.cache}/gstreamer-1.0/registry.$(uname -m).bin"
  export GST_REGISTRY_1_0="${GST_REGISTRY_1_0:-$registry}"
  export HOME="$E2E_WORK/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
  mkdir -p -- "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
}

# Openbox with its stock settings, managing the test's X server. A connection to a fresh
# server has been refused now and then on this shared machine; openbox then ends at once
# and gets another try.
start_openbox() {
  wait_until 30 "the X server to take clients" xprop -root _NET_SUPPORTED >/dev/null
  local try
  for try in 1 2 3; do
    openbox --sm-disable >>"$E2E_WORK/openbox.log" 2>&1 &
    OPENBOX_PID=$!
    wait_until 30 "openbox to manage the screen or end" openbox_settled
    if window_manager_running; then
      DESKTOP_PIDS+=("$OPENBOX_PID")
      return 0
    fi
    sleep 1
  done
  fail "openbox could not manage the screen (see $E2E_WORK/openbox.log)"
}
openbox_settled() { window_manager_running || ! kill -0 "$OPENBOX_PID" 2>/dev/null; }
window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The window the window manager names active, as a decimal id (as xdotool gives ids).
active_window() { xdotool getactivewindow 2>/dev/null; }
is_active() { [ "$(active_window)" = "$1" ]; }

# Top-level client windows, bottom to top, as the window manager stacks them.
stacking_order() {
  xprop -root _NET_CLIENT_LIST_STACKING | grep -oE '0x[0-9a-f]+' | while read -r id; do printf '%d\n' "$id"; done
}
# is_stacked_above <upper> <lower>
is_stacked_above() {
  local order upper lower
  order="$(stacking_order)"
  upper="$(grep -nx "$1" <<<"$order" | cut -d: -f1)"
  lower="$(grep -nx "$2" <<<"$order" | cut -d: -f1)"
  [ -n "$upper" ] && [ -n "$lower" ] && [ "$upper" -gt "$lower" ]
}

# The keyboard reaches the main window as a user's keys do, with no focus set by the test:
# the window manager names it active and Alt+C drops its control menu down.
expect_keyboard_on_main() {
  wait_until 10 "the main window to be active again $1" is_active "$MAIN"
  xdotool key alt+c
  wait_until 10 "Alt+C to drop the control menu down $1" shown_menu >/dev/null
  xdotool key Escape
  wait_until 10 "Escape to close the control menu $1" no_menu
}

# A WAV tone at a given rate and sample encoding, written with sox (IMA or MS ADPCM, 16-bit
# PCM): make_tone <name> <seconds> <rate> <channels> <encoding: signed-integer|ima-adpcm|ms-adpcm>.
# The tone rises and falls in pitch and loudness, so a recording of it lines up in one place only.
make_tone() {
  local file="$E2E_WORK/$1.wav"
  sox -q -n -r "$3" -c "$4" -e "$5" "$file" synth "$2" sine 300-1200 tremolo 3 60 fade 0.05 "$2" 0.05 \
    || fail "could not write $1.wav"
  echo "$file"
}

# The file decoded as the sound server is recorded: raw 16-bit stereo at 44.1 kHz. MIDI with the
# soundfont the player takes: the system's default GM one when there is one, else TimGM6mb.
decode_reference() {
  local font=/usr/share/sounds/sf2/default-GM.sf2
  [ -f "$font" ] || font=/usr/share/sounds/sf2/TimGM6mb.sf2
  case "$1" in
    *.mid) fluidsynth -q -n -i -F "$2" -T raw -O s16 -r 44100 "$font" "$1" >/dev/null ;;
    *) sox -q "$1" -t raw -r 44100 -c 2 -e signed-integer -b 16 -L "$2" ;;
  esac || fail "could not decode $1 for reference"
}

# A type 0 MIDI song of a few seconds, written as the test fixtures write theirs; sets
# SONG to its path and SONG_SECONDS to its length up to its last event.
make_midi() {
  SONG="$E2E_WORK/$1.mid"
  SONG_SECONDS="$(/usr/bin/python3 "$E2E_DIR/make_midi.py" "$SONG" "$2")" || fail "could not write $1.mid"
}

# Runs the calling test again inside a session bus of its own (dbus-run-session), which ends
# with it. Call first thing, with the test's arguments.
with_session_bus() {
  if [ "${DISCAVO_E2E_OWN_BUS:-}" != 1 ]; then
    # The services the bus starts (the accessibility bus among them) put their sockets in
    # the runtime folder, named by display number: a shared one would mix up parallel runs.
    local runtime="$2.bus"
    rm -rf -- "$runtime"
    mkdir -p -m 700 -- "$runtime"
    XDG_RUNTIME_DIR="$runtime" DISCAVO_E2E_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
  fi
}

# The player's settings in a GNOME session: the desktop's name, which makes Qt load the GTK
# platform theme and with it the desktop's file chooser where that can be shown.
gnome_like_session() {
  fresh_home
  E2E_PLAYER_ENV+=(XDG_CURRENT_DESKTOP=GNOME DESKTOP_SESSION=gnome XDG_SESSION_TYPE=x11)
}

# Chooses a file through whichever open dialog the press of "选定媒体文件" brings: Qt's own
# (its name box has the focus) or the GTK file chooser (Ctrl+L opens its location box; in Qt's
# dialog it does nothing). A screenshot of the dialog goes to <shot>.png.
choose_file_in_any_dialog() {
  press_tool_button "$SELECT_FILE"
  wait_for_window "打开媒体文件"
  local dialog="$WINDOW"
  wait_until 10 "the open dialog to take the keyboard" dialog_has_focus "$dialog"
  sleep 0.5 # a GTK chooser is mapped before its widgets take keys; nothing to wait on outside
  screenshot "$2"
  read_geometry "$dialog"
  echo "open dialog: ${GEO_W}x${GEO_H} at ($GEO_X,$GEO_Y), screenshot $SHOT"
  xdotool key ctrl+l ctrl+a
  xdotool type --delay 5 -- "$1"
  xdotool key Return
  wait_until 30 "the open dialog to close" no_shown_window "打开媒体文件"
}
# The X input focus is in the dialog or one of its child windows.
dialog_has_focus() {
  local focus
  focus="$(xdotool getwindowfocus -f 2>/dev/null)" || return 1
  [ "$focus" = "$1" ] || xwininfo -id "$1" -tree 2>/dev/null | grep -qi "$(printf '0x%x' "$focus")"
}

# A private PulseAudio: no system or user configuration, one null sink at 44.1 kHz stereo and a
# socket in the scratch folder. The player reaches it through PULSE_SERVER.
start_pulseaudio() {
  local dir="$E2E_WORK/pulse"
  mkdir -p -m 700 -- "$dir"
  PULSE_SOCKET="$dir/native"
  XDG_RUNTIME_DIR="$dir" PULSE_RUNTIME_PATH="$dir" PULSE_STATE_PATH="$dir" \
    pulseaudio --daemonize=no -n --use-pid-file=no --exit-idle-time=-1 --log-target=stderr \
    --load="module-null-sink sink_name=e2e_sink rate=44100 channels=2" \
    --load="module-native-protocol-unix socket=$PULSE_SOCKET auth-anonymous=1" \
    --load="module-always-sink" >"$E2E_WORK/pulseaudio.log" 2>&1 &
  DESKTOP_PIDS+=("$!")
  export PULSE_SERVER="unix:$PULSE_SOCKET" PULSE_COOKIE="$dir/cookie"
  wait_until 30 "the sound server to answer" pactl_answers
  pactl set-default-sink e2e_sink
  E2E_PLAYER_ENV+=(PULSE_SERVER="$PULSE_SERVER" PULSE_COOKIE="$PULSE_COOKIE")
}
pactl_answers() { pactl info >/dev/null 2>&1; }

# Records the null sink's monitor as raw 16-bit stereo at 44.1 kHz into <file> until stop_recording.
start_recording() {
  parec -d e2e_sink.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=20 >"$1" \
    2>>"$E2E_WORK/parec.log" &
  RECORDER_PID=$!
  DESKTOP_PIDS+=("$RECORDER_PID")
  wait_until 30 "the recorder to connect" recorder_connected
}
recorder_connected() { pactl list short source-outputs | grep -q .; }
stop_recording() {
  kill "$RECORDER_PID"
  wait "$RECORDER_PID" 2>/dev/null || true
}

# In place of desktop_begin for a Wayland session: no X server of the test's own; weston's
# headless back end with XWayland instead, its socket "wayland-e2e" in the runtime folder the
# player gets. Sets DISPLAY to its XWayland server.
wayland_begin() {
  e2e_prepare "$@"
  mkdir -p -m 700 -- "$E2E_WORK/shots"
  trap desktop_end EXIT
  # --use-pixman: the headless back end draws nothing otherwise, and screenshots stay empty;
  # --debug lets weston-screenshooter take them.
  XDG_RUNTIME_DIR="$E2E_WORK/runtime" weston --backend=headless-backend.so --use-pixman --no-config \
    --socket=wayland-e2e --idle-time=0 --width=1280 --height=800 --xwayland --debug \
    --log="$E2E_WORK/weston.log" >"$E2E_WORK/weston.out" 2>&1 &
  DESKTOP_PIDS+=("$!")
  wait_until 30 "weston's XWayland display" grep -qs 'xserver listening on display' "$E2E_WORK/weston.log"
  export DISPLAY
  DISPLAY="$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$E2E_WORK/weston.log" | head -n 1)"
  SCREEN_W=1280
  SCREEN_H=800
}

# weston with a seat (keyboard and pointer), which Qt's Wayland platform needs to show a text
# field: its X11 back end, in a window of the test's X server. Its socket "wayland-e2e" is in
# $E2E_WORK/runtime, the runtime folder the player gets.
start_nested_weston() {
  XDG_RUNTIME_DIR="$E2E_WORK/runtime" weston --backend=x11-backend.so --use-pixman --no-config \
    --socket=wayland-e2e --idle-time=0 --width=1280 --height=800 --debug \
    --log="$E2E_WORK/weston.log" >"$E2E_WORK/weston.out" 2>&1 &
  DESKTOP_PIDS+=("$!")
  wait_until 30 "weston's socket" test -S "$E2E_WORK/runtime/wayland-e2e"
}

# A screenshot of the compositor's output, as <name>.png in the scratch folder.
wayland_screenshot() {
  rm -f -- "$E2E_WORK"/shots/*.png
  (cd "$E2E_WORK/shots" && XDG_RUNTIME_DIR="$E2E_WORK/runtime" WAYLAND_DISPLAY=wayland-e2e weston-screenshooter) \
    || fail "weston took no screenshot"
  mv -- "$E2E_WORK"/shots/*.png "$E2E_WORK/$1.png"
  SHOT="$E2E_WORK/$1.png"
}

# A short AVI of MPEG-4 video and PCM sound, made as the benchmarks make theirs.
make_avi() {
  local file="$E2E_WORK/$1.avi"
  gst-launch-1.0 -q videotestsrc num-buffers="$(($2 * 25))" pattern=smpte horizontal-speed=4 \
    ! video/x-raw,width=320,height=240,framerate=25/1 ! avenc_mpeg4 bitrate=600000 ! avimux name=mux \
    ! filesink location="$file" \
    audiotestsrc num-buffers="$(($2 * 10))" samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2,format=S16LE ! mux. \
    || fail "could not write $1.avi"
  echo "$file"
}

# Turns the session bus's accessibility on, as a screen reader does, so that the player shows
# its widgets on the accessibility bus. Needs with_session_bus.
start_accessibility() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null \
    || fail "could not turn accessibility on"
}

# a11y <command> <arguments...>: tests/e2e/a11y.py on the running player.
a11y() { /usr/bin/python3 "$E2E_DIR/a11y.py" "$E2E_PLAYER_PID" "$@"; }
a11y_window_shown() { a11y windows | grep -xF -- "$1" >/dev/null; }
a11y_no_window() { ! a11y_window_shown "$1"; }

# Presses a button of the window with this caption ("Velumo*": the main window, whatever
# its caption says) through the accessibility bus.
a11y_press() {
  wait_until 30 "a button \"$2\" in \"$1\"" a11y press "$1" "$2"
}

# Chooses a file as choose_file does, through the accessibility bus: the open dialog's name
# box gets the path and its accept button the press.
a11y_choose_file() {
  a11y_press "Velumo*" "选定媒体文件"
  wait_until 30 "the open dialog" a11y_window_shown "打开媒体文件"
  wait_until 10 "the open dialog's name box" a11y type "打开媒体文件" "$1"
  a11y_press "打开媒体文件" "${2:-Open}"
  wait_until 30 "the open dialog to close" a11y_no_window "打开媒体文件"
}

# a11y_play <file>: chosen in the open dialog and played with "播放文件" to its end, all
# through the accessibility bus. A screenshot of a video goes to video_<platform>.png.
a11y_play() {
  local name
  name="$(basename "$1")"
  a11y_choose_file "$1"
  a11y_press "Velumo*" "播放文件"
  wait_until 10 "the titles to name $name on $platform" a11y_window_shown "正在播放文件:$name..."
  if [ "${name##*.}" = avi ]; then
    sleep 1 # a frame or two on the screen for the screenshot, which is looked at, not judged
    "$screenshot" "video_$platform"
  fi
  wait_until 30 "the titles to return after $name on $platform" a11y_window_shown "Velumo"
}

# Starts the player as start_player does, but finds its main window on the accessibility bus,
# which serves every platform Qt draws on, XWayland and Wayland alike.
a11y_start_player() {
  launch_player env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u QT_QPA_PLATFORMTHEME \
    LANG=C.UTF-8 GST_DEBUG=0 XDG_RUNTIME_DIR="$E2E_WORK/runtime" DISCAVO_TEST_AUDIO_SINK=fakesink \
    "${E2E_PLAYER_ENV[@]}" "$E2E_PLAYER"
  wait_until 60 "the main window on the accessibility bus" a11y_window_shown "Velumo"
}
