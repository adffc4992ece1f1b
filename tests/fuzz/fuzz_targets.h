#pragma once

// Our own parsers as fuzz targets. Each takes any bytes, must neither crash nor trip a
// sanitizer, and aborts when a result breaks a promise of its parser. The same functions
// replay the committed corpus in the ordinary test run (corpus_replay_test.cpp).

#include <cstddef>
#include <cstdint>

namespace discavo::fuzz {

int midiFile(const uint8_t *data, size_t size);       // RMID unwrapper, SMF and tempo map
int cdaStub(const uint8_t *data, size_t size);        // ".cda" track stubs
int commandStrings(const uint8_t *data, size_t size); // lines of MCI command strings
int programStream(const uint8_t *data, size_t size);  // MPEG / CDXA length from time stamps
int fileName(const uint8_t *data, size_t size);       // byte names <-> surrogate-escaped text
int mpegAudio(const uint8_t *data, size_t size);      // MPEG audio frames counted, tags skipped
int cueSheet(const uint8_t *data, size_t size);       // cue sheets decoded and parsed (libcue)

// Aborts with `what` when `holds` is false (a broken promise is a crash to the fuzzer).
void require(bool holds, const char *what);

} // namespace discavo::fuzz
