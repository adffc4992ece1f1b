#pragma once

// A media file opened once: the device layer checks, sniffs, measures and decodes it
// through this one descriptor, so a file is not looked up and opened again by every reader
// (and cannot be swapped for another between them).

#include <QByteArray>

#include <cstdint>

#include <sys/types.h>

namespace discavo::mci {

class MediaFile {
public:
    // Opens the file named by these exact bytes for reading. A FIFO or a device node is
    // refused before anything reads it: it would block or never end. Throws MciError
    // (kErrFileNotFound, kErrFileRead, kErrNotAFile).
    explicit MediaFile(QByteArray encodedPath);
    ~MediaFile();
    MediaFile(const MediaFile &) = delete;
    MediaFile &operator=(const MediaFile &) = delete;

    const QByteArray &path() const { return path_; }
    int64_t size() const { return size_; }
    // Up to `count` bytes from `offset`, fewer at the end of the file; throws
    // MciError{kErrFileRead}. Never moves the descriptor's own offset.
    QByteArray read(int64_t offset, int64_t count) const;
    // A new descriptor on the same open file, for a library that closes what it is given.
    int duplicate() const;
    // A path that names this very file as it was opened, even once it is renamed or replaced
    // (/proc/self/fd/N), for a reader that opens by name; valid while this object lives.
    QByteArray openedPath() const;
    // A new open of the file behind `descriptor`, at its start and with an offset of its own;
    // -1 when it cannot be opened.
    static int openAgain(int descriptor);

private:
    QByteArray path_;
    int fd_ = -1;
    int64_t size_ = 0;
};

// One pread of up to `count` bytes at `offset`, begun again when a signal interrupts it: the
// bytes read (fewer at the end of the file, 0 past it), or -1 with errno set.
ssize_t readAt(int descriptor, void *buffer, size_t count, int64_t offset);

} // namespace discavo::mci
