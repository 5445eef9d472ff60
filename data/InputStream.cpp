#include "InputStream.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/exception/errinfo_errno.hpp>

#include "ClosedStandardStreams.h"
#include "GeneralExceptions.h"

namespace Gwas {
namespace Utility {

namespace {

const std::size_t blockSize = 1 << 20;

} // namespace

InputStream::InputStream(const char* fileName, const unsigned int& lineNo)
    : fd_(::open(fileName, O_RDONLY | O_CLOEXEC)), buffer_(blockSize), cur_(buffer_.data()), end_(buffer_.data()),
      bufferPos_(0), atEnd_(false), lineNo_(lineNo), rowEnd_(noRowEnd) {
    // Neither a directory nor the stand-in of a closed standard stream (as
    // /dev/stdin reaches it) holds data: both fail as a file not opened.
    struct stat status;
    if (fd_ >= 0 &&
        (::fstat(fd_, &status) != 0 || S_ISDIR(status.st_mode) || isClosedStandardStream(status))) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        atEnd_ = true;
    }
}

InputStream::~InputStream() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool InputStream::refill_(const char* keepFrom) {
    if (fd_ < 0) {
        atEnd_ = true;
        return false;
    }
    char* data = buffer_.data();
    const std::size_t keepOffset = static_cast<std::size_t>(keepFrom - data);
    const std::size_t kept = static_cast<std::size_t>(end_ - keepFrom);
    const std::size_t curOffset = static_cast<std::size_t>(cur_ - keepFrom);
    if (kept > 0) {
        std::memmove(data, keepFrom, kept);
    }
    bufferPos_ += keepOffset;
    if (buffer_.size() - kept < blockSize / 2) {
        buffer_.resize(buffer_.size() * 2);
        data = buffer_.data();
    }
    ssize_t count;
    do {
        count = ::read(fd_, data + kept, buffer_.size() - kept);
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        // A read error is not the end of the file: the data would be cut short.
        const int error = errno;
        FileNotReadException e;
        e << boost::errinfo_errno(error) << TagLineNo(lineNo_);
        BOOST_THROW_EXCEPTION(e);
    }
    cur_ = data + curOffset;
    end_ = data + kept + count;
    if (count == 0) {
        atEnd_ = true;
        return false;
    }
    return true;
}

void InputStream::skipByteOrderMark() {
    static const char mark[] = {'\xEF', '\xBB', '\xBF'};
    const std::size_t length = sizeof mark;
    // A file may come in pieces smaller than the mark, through a pipe.
    while (static_cast<std::size_t>(end_ - cur_) < length &&
           std::memcmp(cur_, mark, static_cast<std::size_t>(end_ - cur_)) == 0 && refill_(cur_)) {
    }
    if (static_cast<std::size_t>(end_ - cur_) >= length && std::memcmp(cur_, mark, length) == 0) {
        cur_ += length;
    }
    // The end of a short file met here is met again by the first read.
    atEnd_ = fd_ < 0;
}

bool InputStream::skipBlanks() {
    for (;;) {
        if (cur_ == end_ && !refill_(cur_)) {
            return false;
        }
        const unsigned char c = static_cast<unsigned char>(*cur_);
        if (c == '\n' || !isSpace(c)) {
            return c != '\n';
        }
        ++cur_;
    }
}

bool InputStream::readTokenViewRefilling_(std::string_view& token) {
    token = std::string_view();
    if (!skipBlanks()) {
        return false;
    }
    const char* start = cur_;
    for (;;) {
        while (cur_ != end_ && !isSpace(static_cast<unsigned char>(*cur_))) {
            ++cur_;
        }
        if (cur_ != end_) {
            break;
        }
        const std::size_t length = static_cast<std::size_t>(cur_ - start);
        const bool more = refill_(start);
        start = buffer_.data();
        cur_ = start + length;
        if (!more) {
            break;
        }
    }
    if (isRowEnd_(start, cur_)) {
        cur_ = start;
        return false;
    }
    token = std::string_view(start, static_cast<std::size_t>(cur_ - start));
    // The white space that ends a token is consumed, except a newline.
    if (cur_ != end_ && *cur_ != '\n') {
        ++cur_;
    }
    return true;
}

bool InputStream::skipLine() {
    for (;;) {
        const void* newline = std::memchr(cur_, '\n', static_cast<std::size_t>(end_ - cur_));
        if (newline) {
            cur_ = static_cast<const char*>(newline) + 1;
            return true;
        }
        cur_ = end_;
        if (!refill_(cur_)) {
            return false;
        }
    }
}

void InputStream::seek(std::uint64_t pos) {
    atEnd_ = fd_ < 0;
    const std::uint64_t bufferEnd = bufferPos_ + static_cast<std::uint64_t>(end_ - buffer_.data());
    if (pos >= bufferPos_ && pos <= bufferEnd) {
        cur_ = buffer_.data() + (pos - bufferPos_);
        return;
    }
    if (fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) {
        // A pipe cannot go back: reading on would parse the rest of the
        // stream as if it were the start of the file.
        FileNotRegularException e;
        BOOST_THROW_EXCEPTION(e);
    }
    bufferPos_ = pos;
    cur_ = end_ = buffer_.data();
}

} // namespace Utility
} // namespace Gwas
