#pragma once

// The damaged-file corpus: every damage of every file format we open, with the bytes and
// names the corpus test plays through the window. The benchmark of the time to an error
// uses the same files.

#include "bad_file_corpus.h"
#include "media/media_fixtures.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace discavo::bad_input {

struct CorpusFormat {
    const char *extension;
    QString media::test::Library::*valid; // null: a .cda track stub
    int headerBytes;
    QString media::test::Library::*other; // a valid file of another format
};

const std::vector<CorpusFormat> &corpusFormats();

struct CorpusFile {
    std::string name; // "<damage>.<extension>"
    Damage damage;
    QByteArray bytes;
};

// Every damage of one format, each with its own fixed seed.
std::vector<CorpusFile> damagedFiles(const CorpusFormat &format, const QByteArray &valid, const QByteArray &other);

} // namespace discavo::bad_input
