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

# Openbox with its stock settings, managing the test's X server.
start_openbox() {
  openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
  DESKTOP_PIDS+=("$!")
  wait_until 30 "openbox to manage the screen" window_manager_running
}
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

# The player's drop-down menu, when one is shown (it is an override-redirect window).
shown_menu() {
  local id
  for id in $(xdotool search --pid "$E2E_PLAYER_PID" 2>/dev/null); do
    if is_viewable "$id" && xwininfo -id "$id" | grep -q 'Override Redirect State: yes'; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
no_menu() { ! shown_menu >/dev/null; }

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

# A type 0 MIDI song of a few seconds, written as the test fixtures write theirs.
make_midi() {
  python3 "$E2E_DIR/make_midi.py" "$E2E_WORK/$1.mid" "$2" || fail "could not write $1.mid"
  echo "$E2E_WORK/$1.mid"
}

# Runs the calling test again inside a session bus of its own (dbus-run-session), which ends
# with it. Call first thing, with the test's arguments.
with_session_bus() {
  if [ "${DISCAVO_E2E_OWN_BUS:-}" != 1 ]; then
    DISCAVO_E2E_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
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
