# The player's media controls as the desktop reaches them: dbus-send to steer, gdbus to read.
# Sourced by the tests that run on a session bus of their own.
MPRIS_NAME=org.mpris.MediaPlayer2.discavo
MPRIS_OBJECT=/org/mpris/MediaPlayer2

mpris_send() { dbus-send --session --print-reply --dest="$MPRIS_NAME" "$MPRIS_OBJECT" "org.mpris.MediaPlayer2.Player.$@" >/dev/null; }
mpris_property() { gdbus call --session --dest "$MPRIS_NAME" --object-path "$MPRIS_OBJECT" \
                     --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player "$1"; }
mpris_status_is() { [ "$(mpris_property PlaybackStatus)" = "(<'$1'>,)" ]; }
mpris_open_uri() { mpris_send OpenUri "string:file://$1"; }
