/*
 * Checks that a BlockWriter holds text back until it is flushed, and then gives the stream every
 * byte of 20000 appended pieces in the order they were appended.
 */
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "filter/BlockWriter.h"

namespace {

// Pieces of every size, some larger than a block, arrive whole and in order.
TEST(BlockWriter, PassesOnEveryPieceInOrder) {
    std::mt19937 random(3);
    std::ostringstream out;
    std::string expected;
    {
        Gwas::Filter::BlockWriter writer(out);
        for (int piece = 0; piece < 20000; ++piece) {
            // Piece 777 is 3 << 19 = 1572864 characters long; the other pieces are 0 to 299
            // characters.
            const std::size_t length = piece == 777 ? 3 << 19 : random() % 300;
            const std::string text(length, static_cast<char>('a' + piece % 26));
            writer.append(text);
            writer.append('\n');
            expected += text + '\n';
        }
        // Before the flush, part of the text is still held back.
        EXPECT_LT(out.str().size(), expected.size());
        writer.flush();
    }
    EXPECT_GT(expected.size(), std::size_t(4) << 20);
    EXPECT_EQ(out.str(), expected);
}

} // namespace
