#pragma once

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace Gwas {
namespace Filter {

// Gathers the text of a large file in memory and hands it to the stream a
// megabyte at a time: a genotype file holds millions of tokens of two or
// three characters, and a stream call per token would cost more than the
// token. flush() must be called after the last append.
class BlockWriter {
public:
    explicit BlockWriter(std::ostream& out) : out_(out), block_(blockSize), used_(0) {}
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    void append(const char* text, std::size_t length) {
        if (length > blockSize - used_) {
            flush();
            if (length > blockSize) {
                out_.write(text, static_cast<std::streamsize>(length));
                return;
            }
        }
        std::memcpy(block_.data() + used_, text, length);
        used_ += length;
    }
    void append(const std::string& text) { append(text.data(), text.size()); }
    void append(char c) { append(&c, 1); }

    // Appends the first length bytes of text, which has room bytes, a whole
    // number of 8-byte words: copying whole words is a few moves, where a
    // copy of an arbitrary length is a library call, too slow for millions
    // of short tokens.
    void appendPadded(const char* text, std::size_t room, std::size_t length) {
        if (room > blockSize - used_) {
            flush();
            if (room > blockSize) {
                out_.write(text, static_cast<std::streamsize>(length));
                return;
            }
        }
        char* end = block_.data() + used_;
        for (std::size_t word = 0; word < room; word += 8) {
            std::memcpy(end + word, text + word, 8);
        }
        used_ += length;
    }

    void flush() {
        out_.write(block_.data(), static_cast<std::streamsize>(used_));
        used_ = 0;
    }

private:
    static const std::size_t blockSize = 1 << 20;

    std::ostream& out_;
    std::vector<char> block_;
    std::size_t used_;
};

} // namespace Filter
} // namespace Gwas
