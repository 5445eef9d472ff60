/*
 * Checks the TextFile reader and the readToken, RowEndToken and checkUniqueness helpers. TempFile
 * keeps each content on disk for the life of a test, and readAllLines drains a file through
 * readLine, pairing lineNo with each list of tokens, which is the form most cases compare. Lines
 * are numbered from one, blank lines included. The six ASCII white-space bytes separate tokens,
 * and a UTF-8 byte-order mark is dropped only at the very start of the file. Generated texts
 * several blocks long must read the same as a character-by-character split, before and after mark
 * and rewind.
 */
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCase.h"
#include "TempFile.h"
#include "data/GeneralExceptions.h"
#include "data/Utility.h"

using Gwas::Utility::TextFile;
using Tokens = std::vector<std::string>;

namespace {

// Each non-blank line as (line number, tokens), read with readLine to the end.
std::vector<std::pair<unsigned int, Tokens>> readAllLines(TextFile& file) {
    std::vector<std::pair<unsigned int, Tokens>> lines;
    Tokens tokens;
    while (file.readLine(tokens)) {
        // Read after readLine returns, lineNo is the line of the tokens just returned, not the
        // line that follows it.
        lines.emplace_back(file.lineNo, tokens);
    }
    return lines;
}

struct LinesCase : NamedCase {
    std::string content;
    std::vector<std::pair<unsigned int, Tokens>> lines;
};

class TextFileLines : public testing::TestWithParam<LinesCase> {};

// Once the file is drained it stays at its end: a further skipSpaces or readLine returns false and
// does not throw.
TEST_P(TextFileLines, GiveTheTokensOfEachNonBlankLineWithItsNumber) {
    TempFile temp(GetParam().content);
    TextFile file(temp.path());
    EXPECT_EQ(readAllLines(file), GetParam().lines);
    Tokens tokens;
    EXPECT_FALSE(file.skipSpaces());
    EXPECT_FALSE(file.readLine(tokens));
    EXPECT_TRUE(tokens.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Contents, TextFileLines,
    testing::Values(
        LinesCase{"BlankLinesAreCounted", "a b\n\n\nc\n", {{1, {"a", "b"}}, {4, {"c"}}}},
        LinesCase{"LastLineWithoutLineEnd", "a b\nc d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        LinesCase{"CarriageReturnIsWhiteSpace", "a b\r\nc\r\n\r\nd", {{1, {"a", "b"}}, {2, {"c"}}, {4, {"d"}}}},
        LinesCase{"AllSixWhiteSpaces", "\t a\vb\fc\r \n", {{1, {"a", "b", "c"}}}},
        LinesCase{"BlankLinesAtStartAndEnd", "\n \n\tx\n\n \n", {{3, {"x"}}}},
        LinesCase{"AnyOtherByteBelongsToAToken", "\"q\" #Mk \xe9t\xe9\n", {{1, {"\"q\"", "#Mk", "\xe9t\xe9"}}}},
        LinesCase{"EmptyFile", "", {}}, LinesCase{"OnlyWhiteSpace", " \n\t\r\n", {}},
        // A UTF-8 byte-order mark is no part of the first token, and only at
        // the very start of the file is it one.
        LinesCase{"ByteOrderMarkIsSkipped", "\xef\xbb\xbf#Mk S1\n", {{1, {"#Mk", "S1"}}}},
        LinesCase{"ByteOrderMarkBeforeBlankLines", "\xef\xbb\xbf\n\nx\n", {{3, {"x"}}}},
        LinesCase{"OnlyAByteOrderMark", "\xef\xbb\xbf", {}},
        LinesCase{"ByteOrderMarkElsewhereBelongsToAToken", "a \xef\xbb\xbf\n\xef\xbb\xbf\n",
                  {{1, {"a", "\xef\xbb\xbf"}}, {2, {"\xef\xbb\xbf"}}}},
        LinesCase{"PartOfAByteOrderMarkBelongsToAToken", "\xef\xbb x\n", {{1, {"\xef\xbb", "x"}}}}),
    CaseName());

// readToken works on the stream alone. It never moves past a line end, and only skipSpaces
// advances lineNo.
TEST(TextFileReadToken, StopsBeforeTheLineEnd) {
    TempFile temp("  first\tsecond\nthird");
    TextFile file(temp.path());
    std::string token;
    EXPECT_TRUE(Gwas::Utility::readToken(file.stream, token));
    EXPECT_EQ(token, "first");
    // The tab after the first token was consumed with it.
    EXPECT_EQ(file.stream.peek(), 's');
    EXPECT_EQ(Gwas::Utility::readToken(file.stream), "second");
    // At the line end it returns false, clears the token and leaves the '\n' in the stream.
    EXPECT_FALSE(Gwas::Utility::readToken(file.stream, token));
    EXPECT_EQ(token, "");
    EXPECT_EQ(file.stream.peek(), '\n');
    EXPECT_EQ(file.lineNo, 1u);
    // skipSpaces consumes the line end and moves lineNo from 1 to 2.
    EXPECT_TRUE(file.skipSpaces());
    EXPECT_EQ(file.lineNo, 2u);
    // A token cut by the end of the file is a whole token.
    EXPECT_EQ(Gwas::Utility::readToken(file.stream), "third");
    // At the end of the file both overloads yield nothing, and skipSpaces then reports false.
    EXPECT_FALSE(Gwas::Utility::readToken(file.stream, token));
    EXPECT_EQ(Gwas::Utility::readToken(file.stream), "");
    EXPECT_FALSE(file.skipSpaces());
}

// While rowEnd is alive, a ';' standing alone acts as a line end. Within ";b" it is an ordinary
// byte. After rowEnd is destroyed, a ';' reads as a token again.
TEST(TextFileRowEnd, ATokenOfTheRowEndCharacterEndsTheLineWhileItIsSet) {
    TempFile temp("a ;b ; c\n\nd e ;\nf ;");
    TextFile file(temp.path());
    std::string token;
    {
        const Gwas::Utility::RowEndToken rowEnd(file.stream, ';');
        EXPECT_EQ(Gwas::Utility::readToken(file.stream), "a");
        EXPECT_EQ(Gwas::Utility::readToken(file.stream), ";b");
        EXPECT_FALSE(Gwas::Utility::readToken(file.stream, token));
        // It stays in the stream, as a newline would.
        EXPECT_FALSE(Gwas::Utility::readToken(file.stream, token));
        EXPECT_EQ(file.stream.peek(), ';');
        file.skipRestOfLine();
        ASSERT_TRUE(file.skipSpaces());
        EXPECT_EQ(file.lineNo, 3u);
        Tokens taken;
        // takeTokens takes at most the given count and returns how many it took. Here the ';'
        // after "d e" stops it at 2.
        EXPECT_EQ(file.stream.takeTokens(5, [&taken](std::string_view t) { taken.emplace_back(t); }), 2u);
        EXPECT_EQ(taken, (Tokens{"d", "e"}));
        file.skipRestOfLine();
        ASSERT_TRUE(file.skipSpaces());
        EXPECT_EQ(Gwas::Utility::readToken(file.stream), "f");
        // Last in the file.
        EXPECT_FALSE(Gwas::Utility::readToken(file.stream, token));
    }
    // With the guard gone, the same ';' that ended "f" is read as a token.
    EXPECT_EQ(Gwas::Utility::readToken(file.stream), ";");
    EXPECT_FALSE(file.skipSpaces());
}

// Each case is a content whose readTokens calls with a fixed count end in one of two failures.
struct ReadTokensCase : NamedCase {
    std::string content;
    std::uint64_t count;
    unsigned int lineNo;        // of the failure
    std::uint64_t actualTokens; // 0: the end of the file was met
};

class TextFileReadTokensFailure : public testing::TestWithParam<ReadTokensCase> {};

// readTokens is called until it throws. A line with the wrong count throws NumItemsException, and
// running out of lines throws UnexpectedEofException.
TEST_P(TextFileReadTokensFailure, NamesTheLine) {
    const ReadTokensCase& c = GetParam();
    TempFile temp(c.content);
    TextFile file(temp.path());
    Tokens tokens;
    try {
        while (file.readTokens(tokens, c.count)) {
        }
        ADD_FAILURE() << "no exception";
    } catch (const Gwas::NumItemsException& e) {
        EXPECT_NE(c.actualTokens, 0u);
        // The item type "column" and its plural are filled in by readTokens itself.
        EXPECT_EQ(*boost::get_error_info<Gwas::TagLineNo>(e), c.lineNo);
        EXPECT_EQ(*boost::get_error_info<Gwas::TagExpectedNumItems>(e), c.count);
        EXPECT_EQ(*boost::get_error_info<Gwas::TagActualNumItems>(e), c.actualTokens);
        EXPECT_EQ(*boost::get_error_info<Gwas::TagItemType>(e), "column");
        EXPECT_EQ(*boost::get_error_info<Gwas::TagItemTypePlural>(e), "columns");
    } catch (const Gwas::UnexpectedEofException& e) {
        EXPECT_EQ(c.actualTokens, 0u);
        EXPECT_EQ(*boost::get_error_info<Gwas::TagLineNo>(e), c.lineNo);
    }
}

INSTANTIATE_TEST_SUITE_P(Contents, TextFileReadTokensFailure,
                         testing::Values(ReadTokensCase{"TooFewTokens", "a b c\nd e\n", 3, 2, 2},
                                         ReadTokensCase{"TooManyTokens", "a b\n\nc d e\n", 2, 3, 3},
                                         ReadTokensCase{"EndAfterLineEnd", "a b c\nd e f\n", 3, 3, 0},
                                         ReadTokensCase{"EndAfterBlankLines", "a b c\n\n\n", 3, 4, 0},
                                         ReadTokensCase{"EndWithoutLineEnd", "a b c", 3, 1, 0},
                                         ReadTokensCase{"EmptyFile", "", 1, 1, 0}),
                         CaseName());

TEST(TextFileReadTokens, ReturnsTheTokensOfALineOfTheRightLength) {
    TempFile temp("\na b c\n");
    TextFile file(temp.path());
    Tokens tokens;
    EXPECT_TRUE(file.readTokens(tokens, 3));
    EXPECT_EQ(tokens, (Tokens{"a", "b", "c"}));
    EXPECT_EQ(file.lineNo, 2u);
}

TEST(TextFileMark, RewindReadsTheSameTokensWithTheSameLineNumbers) {
    TempFile temp("head\n\nx y\n\nz\n");
    TextFile file(temp.path());
    Tokens tokens;
    ASSERT_TRUE(file.readLine(tokens));
    file.mark();
    const auto first = readAllLines(file);
    EXPECT_EQ(first, (std::vector<std::pair<unsigned int, Tokens>>{{3, {"x", "y"}}, {5, {"z"}}}));
    EXPECT_FALSE(file.skipSpaces());
    file.rewind();
    EXPECT_EQ(file.lineNo, 1u);
    EXPECT_EQ(readAllLines(file), first);
}

// A directory is refused like a missing path, and the exception carries the name exactly as it was
// passed.
TEST(TextFileOpen, MissingFileOrDirectoryIsNotOpened) {
    for (const char* name : {"/nonexistent/g.txt", "/tmp"}) {
        try {
            TextFile file(name);
            ADD_FAILURE() << name;
        } catch (const Gwas::FileNotOpenedException& e) {
            EXPECT_EQ(*boost::get_error_info<Gwas::TagFileName>(e), name);
        }
    }
}

// Files larger than the reader's block of 1 MiB: tokens and line ends that
// straddle the block boundaries and a token longer than a block must read as
// in a small file.
const std::size_t blockSize = 1 << 20;

// These are the six bytes that the AllSixWhiteSpaces case shows TextFile treats as separators.
bool isWhiteSpace(char c) {
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
        return true;
    default:
        return false;
    }
}

// The lines of a text, split character by character.
std::vector<std::pair<unsigned int, Tokens>> splitLines(const std::string& text) {
    std::vector<std::pair<unsigned int, Tokens>> lines;
    unsigned int lineNo = 1;
    Tokens tokens;
    std::string token;
    for (const char c : text + "\n") {
        if (!isWhiteSpace(c)) {
            token += c;
            continue;
        }
        if (!token.empty()) {
            tokens.push_back(token);
            token.clear();
        }
        // Every '\n' advances the count, so blank lines get numbers, while '\r' only ends a token.
        if (c == '\n') {
            if (!tokens.empty()) {
                lines.emplace_back(lineNo, tokens);
                tokens.clear();
            }
            ++lineNo;
        }
    }
    return lines;
}

// Random tokens and separators up to the given size, from a fixed seed.
void appendRandomText(std::string& text, std::size_t size, unsigned int& seed) {
    const char* const separators[] = {" ", "\t", "\n", "\r\n", "\n\n", " \n ", "\v", "\f"};
    // A whole token and its separator are added each time, so the text can run up to 43 bytes past
    // size.
    while (text.size() < size) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t length = 1 + (seed >> 16) % 40;
        for (std::size_t i = 0; i < length; ++i) {
            text += static_cast<char>('!' + (seed + i * 7) % 94);
        }
        // The separators include CRLF, blank lines and a space-padded line end, so all of them
        // fall near the block boundaries.
        text += separators[(seed >> 8) % 8];
    }
}

// A text whose first block ends inside the given piece, followed by a token
// longer than two blocks and more random text.
std::string largeText(const std::string& piece, std::size_t pieceOffsetAtBoundary) {
    unsigned int seed = 7;
    std::string text;
    appendRandomText(text, blockSize - 64, seed);
    // The random text stops between blockSize - 64 and blockSize - 21, which leaves room for the
    // padding at the offsets used below.
    text.append(blockSize - pieceOffsetAtBoundary - text.size(), ' ');
    text += piece;
    text += "\n";
    appendRandomText(text, text.size() + blockSize / 2, seed);
    // Two blocks plus five bytes of 'x' form a single token that no one block can hold.
    text += " " + std::string(2 * blockSize + 5, 'x') + "\n";
    appendRandomText(text, text.size() + 3 * blockSize, seed);
    return text;
}

struct BoundaryCase : NamedCase {
    std::string piece;
    std::size_t offsetAtBoundary;
};

class TextFileBlockBoundary : public testing::TestWithParam<BoundaryCase> {};

// Reading the first line before mark puts the mark in the first block, and the full read then runs
// megabytes past it before rewind.
TEST_P(TextFileBlockBoundary, ReadsLikeASmallFile) {
    const std::string text = largeText(GetParam().piece, GetParam().offsetAtBoundary);
    const auto expected = splitLines(text);
    TempFile temp(text);
    TextFile file(temp.path());
    Tokens tokens;
    ASSERT_TRUE(file.readLine(tokens));
    file.mark();
    const auto lines = readAllLines(file);
    ASSERT_EQ(lines.size() + 1, expected.size());
    // splitLines also counts the first line, which was read before mark, so the comparison starts
    // one element into the expected lines.
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), expected.begin() + 1));
    // Back to a position that left the buffer long ago.
    file.rewind();
    EXPECT_EQ(readAllLines(file), lines);
}

// The first token of every line, skipping the rest of the line, as the name
// peek of the readers does.
TEST_P(TextFileBlockBoundary, SkipsLinesLikeASmallFile) {
    const std::string text = largeText(GetParam().piece, GetParam().offsetAtBoundary);
    TempFile temp(text);
    TextFile file(temp.path());
    std::vector<std::pair<unsigned int, std::string>> firstTokens;
    while (file.skipSpaces()) {
        firstTokens.emplace_back(file.lineNo, Gwas::Utility::readToken(file.stream));
        file.skipRestOfLine();
    }
    std::vector<std::pair<unsigned int, std::string>> expected;
    for (const auto& line : splitLines(text)) {
        expected.emplace_back(line.first, line.second.front());
    }
    EXPECT_EQ(firstTokens, expected);
}

// The four pieces place a token, a CRLF split between blocks, a line end as the last byte of a
// block, and a token ending exactly at the boundary.
INSTANTIATE_TEST_SUITE_P(Pieces, TextFileBlockBoundary,
                         testing::Values(BoundaryCase{"TokenAcrossBoundary", "straddling-token", 5},
                                         BoundaryCase{"CarriageReturnThenLineEndAcrossBoundary", "tok\r\nnext", 4},
                                         BoundaryCase{"LineEndLastInBlock", "tok\nnext", 4},
                                         BoundaryCase{"TokenEndsAtBoundary", "tok next", 3}),
                         CaseName());

// items is checked in order, and repeated names the item expected in the exception.
struct UniquenessCase : NamedCase {
    Tokens items;
    const char* repeated; // null: the list passes
};

class CheckUniqueness : public testing::TestWithParam<UniquenessCase> {};

// The reported item is the one whose second occurrence comes first. In {"a","b","b","a"} that is
// "b" at position 2, ahead of the second "a" at position 3.
TEST_P(CheckUniqueness, ReportsTheFirstRepeat) {
    const UniquenessCase& c = GetParam();
    try {
        Gwas::Utility::checkUniqueness(c.items, "SNP");
        EXPECT_EQ(c.repeated, nullptr);
    } catch (const Gwas::ItemDuplicatedException& e) {
        ASSERT_NE(c.repeated, nullptr);
        EXPECT_EQ(*boost::get_error_info<Gwas::TagItem>(e), c.repeated);
        EXPECT_EQ(*boost::get_error_info<Gwas::TagItemType>(e), "SNP");
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, CheckUniqueness,
                         testing::Values(UniquenessCase{"Empty", {}, nullptr},
                                         UniquenessCase{"NoRepeat", {"b", "a", "ab"}, nullptr},
                                         UniquenessCase{"EarliestRepeatWins", {"a", "b", "a", "b"}, "a"},
                                         UniquenessCase{"LaterPairRepeatsFirst", {"a", "b", "b", "a"}, "b"}),
                         CaseName());

} // namespace
