# The Debian package, built with `cpack -G DEB` from the build folder.
set(DISCAVO_PACKAGE_MAINTAINER "Discavo developers <discavo@localhost>"
    CACHE STRING "Maintainer field of the Debian package")

# Loaded at run time rather than linked, so dpkg-shlibdeps cannot see them: the Qt platform
# plugin, GStreamer's decoders and sinks (cdiocddasrc is in -ugly; gstreamer1.0-alsa: sound
# on systems without a sound server; gstreamer1.0-pulseaudio: through PulseAudio or PipeWire's
# PulseAudio service, which desktops run), FluidSynth (loaded at the first MIDI open) and the
# General MIDI soundfont it loads, libsndfile (the first WAV open) and libcdio (the first CD
# command), and the two Chinese font faces the window asks for.
set(DISCAVO_RUNTIME_PACKAGES
  qt6-qpa-plugins
  qt6-translations-l10n
  gstreamer1.0-plugins-base
  gstreamer1.0-alsa
  gstreamer1.0-pulseaudio
  gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly
  gstreamer1.0-libav
  libfluidsynth3
  libsndfile1
  libcdio19
  timgm6mb-soundfont
  fonts-arphic-gbsn00lp
  fonts-arphic-gkai00mp)
list(JOIN DISCAVO_RUNTIME_PACKAGES ", " discavo_runtime_depends)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME discavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${DISCAVO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small media player with a Chinese user interface")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Velumo, Beta Version ${PROJECT_VERSION}: 可播放各种媒体格式文件。
A single-window desktop media player (WAV, MIDI, CD audio, AVI, Video CD, MP3)
with stop, pause, resume and 10-second jumps, a progress gauge and a clock.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${discavo_runtime_depends}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
