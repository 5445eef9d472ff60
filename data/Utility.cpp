/*
 * Implements the line-counting text reader, which takes tokens a line at a time from the stream
 * and advances lineNo on each consumed newline so errors can cite it. mark and rewind let a caller
 * reread from a saved position with its matching line number.
 */
#include "Utility.h"

#include <set>
#include <string_view>

#include "GeneralExceptions.h"

namespace Gwas {
namespace Utility {

TextFile::TextFile(const char* fileName) : stream(fileName, lineNo), lineNo(1), markPos_(0), markLineNo_(1) {
    if (!stream.isOpen()) {
        FileNotOpenedException e;
        e << TagFileName(fileName);
        BOOST_THROW_EXCEPTION(e);
    }
    stream.skipByteOrderMark();
    // The first mark falls after any byte order mark, so rewinding never rereads it.
    markPos_ = stream.tell();
}

bool TextFile::skipSpaces() {
    for (;;) {
        const int c = stream.get();
        if (c == InputStream::endOfFile) {
            return false;
        }
        if (c == '\n') {
            ++lineNo;
        } else if (!isSpace(static_cast<unsigned char>(c))) {
            stream.unget();
            return true;
        }
    }
}

bool TextFile::readLine(std::vector<std::string>& tokens) {
    tokens.clear();
    if (skipSpaces()) {
        std::string token;
        // The newline is left unconsumed, so the next skipSpaces counts it.
        while (readToken(stream, token)) {
            tokens.push_back(token);
        }
    }
    return !tokens.empty();
}

bool TextFile::readTokens(std::vector<std::string>& tokens, std::uint64_t count) {
    tokens.reserve(count);
    readLine(tokens);
    // A count of zero matches only the end of the file and returns false.
    if (tokens.size() == count) {
        return !tokens.empty();
    }
    if (tokens.empty()) {
        UnexpectedEofException e;
        e << TagLineNo(lineNo);
        BOOST_THROW_EXCEPTION(e);
    }
    NumItemsException e;
    e << TagExpectedNumItems(count) << TagActualNumItems(tokens.size()) << TagItemType("column")
      << TagItemTypePlural("columns") << TagLineNo(lineNo);
    BOOST_THROW_EXCEPTION(e);
}

void TextFile::skipRestOfLine() {
    // The count advances only when skipLine reports a consumed newline, so it stays put at the end
    // of the file.
    if (stream.skipLine()) {
        ++lineNo;
    }
}

void TextFile::mark() {
    markPos_ = stream.tell();
    markLineNo_ = lineNo;
}

void TextFile::rewind() {
    stream.seek(markPos_);
    lineNo = markLineNo_;
}

bool readToken(InputStream& in, std::string& token) {
    std::string_view view;
    const bool found = in.readTokenView(view);
    token.assign(view.data(), view.size());
    return found;
}

std::string readToken(InputStream& in) {
    std::string token;
    readToken(in, token);
    return token;
}

void checkUniqueness(const std::vector<std::string>& items, const char* itemType) {
    // Views point into items, which outlive the set, so no item is copied.
    std::set<std::string_view> seen;
    for (const std::string& item : items) {
        if (!seen.insert(item).second) {
            ItemDuplicatedException e;
            e << TagItemType(itemType) << TagItem(item);
            BOOST_THROW_EXCEPTION(e);
        }
    }
}

} // namespace Utility
} // namespace Gwas
