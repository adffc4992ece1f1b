#pragma once

// Small files built to break a parser, each of a kind that once did.

#include <QByteArray>

namespace discavo::bad_input {

// An RMID file whose first chunk claims 0xFFFFFFF8 bytes (the unwrapper looped forever).
QByteArray rmidWithWrappingChunkSize();
// A type 0 MIDI file of one note after 2^28 ticks at the slowest tempo and 1 tick a quarter:
// centuries long (its length overflowed the synthesiser's frame counts).
QByteArray midiLastingCenturies();
// A type 2 MIDI file of 65535 one-note tracks, 1.3 MB (its reader stalled for a minute).
QByteArray midiOfManyTracks();

} // namespace discavo::bad_input
