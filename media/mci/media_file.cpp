/*
 * Opens a regular file once and serves positioned reads from that descriptor. The constructor
 * checks the type before and after opening and fixes the size; read() builds on readAt(), which
 * leaves the shared offset alone, and the remaining methods hand the open file to other readers.
 */
#include "media/mci/media_file.h"

#include "media/mci/device.h"
#include "media/mci/error_table.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace discavo::mci {

MediaFile::MediaFile(QByteArray encodedPath) : path_(std::move(encodedPath))
{
    // Looked at before it is opened: opening a device node can have effects of its own.
    struct stat st {};
    if (path_.isEmpty() || ::stat(path_.constData(), &st) != 0)
        throw MciError{errno == EACCES ? kErrFileRead : kErrFileNotFound, {}};
    if (!S_ISREG(st.st_mode))
        throw MciError{kErrNotAFile, {}};
    // Non-blocking, so a FIFO put there meanwhile does not wait for a writer.
    fd_ = ::open(path_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        throw MciError{kErrFileRead, {}};
    // Checked again on the descriptor, since the path may name something else than it did at
    // stat().
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        throw MciError{kErrNotAFile, {}};
    }
    size_ = int64_t(st.st_size);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

MediaFile::~MediaFile() { ::close(fd_); }

ssize_t readAt(int descriptor, void *buffer, size_t count, int64_t offset)
{
    ssize_t n = 0;
    do {
        n = ::pread(descriptor, buffer, count, off_t(offset));
    } while (n < 0 && errno == EINTR);
    return n;
}

QByteArray MediaFile::read(int64_t offset, int64_t count) const
{
    offset = std::max<int64_t>(offset, 0);
    // With a size of 100, offset 90 and count 20 give 10 bytes; offset 120 gives -20, raised to 0.
    QByteArray bytes(qsizetype(std::max<int64_t>(0, std::min(count, size_ - offset))), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        // One pread may return less than asked, so the loop goes on behind what it has.
        const ssize_t n = readAt(fd_, bytes.data() + got, size_t(bytes.size() - got), offset + got);
        if (n < 0)
            throw MciError{kErrFileRead, {}};
        if (n == 0)
            break; // the file shrank since it was opened
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

int MediaFile::duplicate() const
{
    // The duplicate shares its file offset with fd_, which does not disturb read().
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        throw MciError{kErrFileRead, {}};
    return fd;
}

QByteArray MediaFile::openedPath() const { return "/proc/self/fd/" + QByteArray::number(fd_); }

int MediaFile::openAgain(int descriptor)
{
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(descriptor);
    return ::open(path.constData(), O_RDONLY | O_CLOEXEC);
}

} // namespace discavo::mci
