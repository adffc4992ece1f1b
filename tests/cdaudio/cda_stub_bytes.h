#pragma once

// Writes ".cda" track stubs as a CD's file system shows them, for tests.

#include "media/mci/formats/cda_stub.h"

#include <QByteArray>
#include <QString>

namespace discavo::mci::cdtest {

// The 44 bytes of a well-formed stub for `stub`.
QByteArray cdaStubBytes(const CdaStub &stub);

// A stub for track `track` of a disc whose tracks start 2 s apart, as a drive would list it.
CdaStub cdaStubForTrack(uint16_t track);

void writeFile(const QString &path, const QByteArray &bytes);

} // namespace discavo::mci::cdtest
