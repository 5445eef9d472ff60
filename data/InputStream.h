#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Gwas {
namespace Utility {

// White space as the C library's isspace sees it in the C locale.
inline bool isSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A file read through a large buffer, with the one-character put-back that the
// readers need. Reading real genotype files byte by byte through a formatted
// stream is far too slow; this reads a block per system call and lets the
// token readers scan the buffer directly.
class InputStream {
public:
    static const int endOfFile = -1;
    static const int noRowEnd = -1;

    // lineNo is the line that the reader over this stream has reached; a
    // failed read names it.
    InputStream(const char* fileName, const unsigned int& lineNo);
    ~InputStream();
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // False once a read has met the end of the file; seek() clears it.
    bool good() const { return !atEnd_; }

    int get() {
        if (cur_ == end_ && !refill_(cur_)) {
            return endOfFile;
        }
        return static_cast<unsigned char>(*cur_++);
    }

    int peek() {
        if (cur_ == end_ && !refill_(cur_)) {
            return endOfFile;
        }
        return static_cast<unsigned char>(*cur_);
    }

    // Puts back the character that the last successful get() returned.
    void unget() { --cur_; }

    // Passes over a UTF-8 byte-order mark, which several editors write at the
    // start of a text file; it belongs to no token. Call it before any read.
    void skipByteOrderMark();

    // From now on, a token of the one character rowEnd (or none, for
    // noRowEnd) ends the current line for the token readers as a newline
    // would, and is left in the stream: it closes a row, it is no value.
    void setRowEnd(int rowEnd) { rowEnd_ = rowEnd; }

    // Skips white space other than a newline. Returns false, with the newline
    // left in the stream, when the line has no token left.
    bool skipBlanks();

    // The next token of the current line (see readToken); the view is valid
    // until the next read from the stream.
    bool readTokenView(std::string_view& token) {
        token = std::string_view();
        return takeTokens(1, [&token](std::string_view taken) { token = taken; }) == 1;
    }

    // Hands the next tokens of the current line to take(token), one by one,
    // up to count of them, and returns how many there were. Genotype files
    // hold hundreds of millions of tokens: those that lie wholly in the
    // buffer are taken here, inline, with the cursor in a register; the rest
    // go through the refilling path. The white space that ends a token is
    // consumed, except a newline, which ends the line for the next skip of
    // white space to count.
    template <class Take>
    std::uint64_t takeTokens(std::uint64_t count, Take take) {
        const char* p = cur_;
        std::uint64_t n = 0;
        for (; n < count; ++n) {
            // Most genotype tokens are one character followed by a space, or a
            // tab in the files that filter writes.
            if (end_ - p >= 2 && (p[1] == ' ' || p[1] == '\t') && !isSpace(static_cast<unsigned char>(p[0])) &&
                static_cast<unsigned char>(p[0]) != rowEnd_) {
                take(std::string_view(p, 1));
                p += 2;
                continue;
            }
            const char* const tokenSearch = p;
            while (p != end_ && *p != '\n' && isSpace(static_cast<unsigned char>(*p))) {
                ++p;
            }
            const char* const start = p;
            while (p != end_ && !isSpace(static_cast<unsigned char>(*p))) {
                ++p;
            }
            if (p == end_) {
                cur_ = tokenSearch;
                std::string_view token;
                if (!readTokenViewRefilling_(token)) {
                    return n;
                }
                take(token);
                p = cur_;
                continue;
            }
            if (p == start || isRowEnd_(start, p)) {
                cur_ = start;
                return n;
            }
            take(std::string_view(start, static_cast<std::size_t>(p - start)));
            p += *p != '\n';
        }
        cur_ = p;
        return n;
    }

    // Skips to just after the next newline and returns true, or to the end of
    // the file and returns false.
    bool skipLine();

    std::uint64_t tell() const { return bufferPos_ + static_cast<std::uint64_t>(cur_ - buffer_.data()); }
    // Throws FileNotRegularException when the file cannot go back to pos
    // (a pipe or a FIFO whose bytes there are no longer in the buffer).
    void seek(std::uint64_t pos);

private:
    bool isRowEnd_(const char* tokenBegin, const char* tokenEnd) const {
        return tokenEnd - tokenBegin == 1 && static_cast<unsigned char>(*tokenBegin) == rowEnd_;
    }

    bool readTokenViewRefilling_(std::string_view& token);

    // Reads more of the file, keeping the bytes from keepFrom on; returns false
    // (and sets the end state) when nothing more could be read.
    bool refill_(const char* keepFrom);

    int fd_;
    std::vector<char> buffer_;
    const char* cur_;
    const char* end_;
    std::uint64_t bufferPos_; // file offset of buffer_[0]
    bool atEnd_;
    const unsigned int& lineNo_;
    int rowEnd_;
};

} // namespace Utility
} // namespace Gwas
