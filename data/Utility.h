#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "InputStream.h"

namespace Gwas {
namespace Utility {

// The line-counting reader under every input format.
class TextFile {
public:
    explicit TextFile(const char* fileName);
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Consumes white space up to the next token, counting newlines; false at
    // the end of the file.
    bool skipSpaces();
    // The tokens of the next non-blank line; false at the end of the file.
    bool readLine(std::vector<std::string>& tokens);
    // The same, but the line must hold exactly count tokens.
    bool readTokens(std::vector<std::string>& tokens, std::uint64_t count);
    // Discards the rest of the current line and its newline.
    void skipRestOfLine();

    void mark();
    void rewind();

    InputStream stream;
    unsigned int lineNo;

private:
    std::uint64_t markPos_;
    unsigned int markLineNo_;
};

// While it lives, a token of the one character rowEnd closes the current row
// of the stream (InputStream::setRowEnd); noRowEnd leaves the rows as they are.
class RowEndToken {
public:
    RowEndToken(InputStream& stream, int rowEnd) : stream_(stream) { stream_.setRowEnd(rowEnd); }
    ~RowEndToken() { stream_.setRowEnd(InputStream::noRowEnd); }
    RowEndToken(const RowEndToken&) = delete;
    RowEndToken& operator=(const RowEndToken&) = delete;

private:
    InputStream& stream_;
};

// The next token of the current line; false when the line has none left. A
// newline is never consumed here.
bool readToken(InputStream& in, std::string& token);
std::string readToken(InputStream& in);

// Throws ItemDuplicatedException for the first item that repeats an earlier one.
void checkUniqueness(const std::vector<std::string>& items, const char* itemType);

} // namespace Utility
} // namespace Gwas
