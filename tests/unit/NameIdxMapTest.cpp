/*
 * Tests how names of SNPs and subjects become index maps. Maps are built from a list, read from
 * the rest of a header line, or peeked from one column of the body lines with the file rewound
 * after. A check also compares the name sets of two sources. Failures are checked mostly through
 * the boost error-info tags they carry, such as the item, its type and the file line, and once
 * through the message. Tables of NamedCase rows drive the reader tests, and each catch branch
 * first checks that its row expected that failure.
 */
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCase.h"
#include "TempFile.h"
#include "data/DataFileExceptions.h"
#include "data/GeneralExceptions.h"
#include "data/NameIdxMap.h"
#include "data/NameIdxMapInternal.h"
#include "data/Utility.h"

using Gwas::NameIdxMap;
using Gwas::Utility::TextFile;
using Names = std::vector<std::string>;

namespace {

// Returns the value attached to e under Tag. If there is none, it fails the test and returns a
// default value, so a missing tag shows as a failure rather than a null dereference.
template <class Tag>
typename Tag::value_type detail(const boost::exception& e) {
    const typename Tag::value_type* value = boost::get_error_info<Tag>(e);
    EXPECT_NE(value, nullptr);
    return value ? *value : typename Tag::value_type();
}

TEST(BuildNameIdxMap, IndexesNamesInOrderOfAppearance) {
    const boost::shared_ptr<NameIdxMap> map = DataInternal::buildNameIdxMap({"rs9", "rs10", "rs1"}, "SNP");
    ASSERT_EQ(map->size(), 3u);
    EXPECT_EQ(map->left.at("rs9"), 0u);
    EXPECT_EQ(map->left.at("rs1"), 2u);
    EXPECT_EQ(map->right.at(1), "rs10");
    // namesInIndexOrder gives list order, while nameSet gives sorted order, in which rs10 comes
    // before rs9.
    EXPECT_EQ(Gwas::namesInIndexOrder(*map), (Names{"rs9", "rs10", "rs1"}));
    EXPECT_EQ(DataInternal::nameSet(*map), (std::set<std::string>{"rs1", "rs10", "rs9"}));
    // at() on either side throws out_of_range, for a name not in the map and for an index past the
    // end.
    EXPECT_THROW(map->left.at("rs2"), std::out_of_range);
    EXPECT_THROW(map->right.at(3), std::out_of_range);
}

TEST(BuildNameIdxMap, RefusesARepeatedName) {
    try {
        // ADD_FAILURE marks a call that returns instead of throwing. The exception must carry the
        // repeated name and the item type.
        DataInternal::buildNameIdxMap({"a", "b", "a"}, "SNP");
        ADD_FAILURE();
    } catch (const Gwas::ItemDuplicatedException& e) {
        EXPECT_EQ(detail<Gwas::TagItem>(e), "a");
        EXPECT_EQ(detail<Gwas::TagItemType>(e), "SNP");
    }
}

TEST(BuildNameIdxMap, RefusesAnEmptyList) {
    try {
        // An empty list is refused. Only the item type is attached, since there is no name to
        // report.
        DataInternal::buildNameIdxMap({}, "subject");
        ADD_FAILURE();
    } catch (const Gwas::NoItemException& e) {
        EXPECT_EQ(detail<Gwas::TagItemType>(e), "subject");
    }
}

// A header line whose corner token has been read already.
struct HeaderCase : NamedCase {
    std::string content;
    // Set, the header opens a body that ends in ';': the ';' is dropped, and a header ending in
    // any other token fails. Unset, ';' is kept as a name.
    bool bodyHeader;
    Names names;          // empty: NoItemException at line 3, or
    const char* repeated; // ItemDuplicatedException at line 3, or
    bool notEnded;        // HeaderNotEndedException at line 3
};

class ReadNameIdxMap : public testing::TestWithParam<HeaderCase> {};

// Each content puts the header on the third line of the file, so lineNo must be 3 after the header
// and in every failure. The corner token #Mk is read first, as the callers do.
TEST_P(ReadNameIdxMap, TakesTheRestOfTheHeaderLine) {
    const HeaderCase& c = GetParam();
    TempFile temp(c.content);
    TextFile file(temp.path());
    // skipSpaces must pass the two empty lines and stop at the corner.
    ASSERT_TRUE(file.skipSpaces());
    ASSERT_EQ(Gwas::Utility::readToken(file.stream), "#Mk");
    try {
        const boost::shared_ptr<NameIdxMap> map = DataInternal::readNameIdxMap(file, "subject", c.bodyHeader);
        EXPECT_EQ(Gwas::namesInIndexOrder(*map), c.names);
        // The line end stays for the next line's reader to count.
        EXPECT_EQ(file.stream.peek(), '\n');
        EXPECT_EQ(file.lineNo, 3u);
    } catch (const Gwas::NoItemException& e) {
        EXPECT_TRUE(c.names.empty());
        EXPECT_EQ(c.repeated, nullptr);
        EXPECT_FALSE(c.notEnded);
        EXPECT_EQ(detail<Gwas::TagItemType>(e), "subject");
        EXPECT_EQ(detail<Gwas::TagLineNo>(e), 3u);
    } catch (const Gwas::ItemDuplicatedException& e) {
        ASSERT_NE(c.repeated, nullptr);
        EXPECT_EQ(detail<Gwas::TagItem>(e), c.repeated);
        EXPECT_EQ(detail<Gwas::TagLineNo>(e), 3u);
    } catch (const Gwas::HeaderNotEndedException& e) {
        EXPECT_TRUE(c.notEnded);
        EXPECT_EQ(detail<Gwas::TagLineNo>(e), 3u);
    }
}

// In Names, tabs and spaces both separate names and the trailing space adds none. CornerOnly gives
// NoItemException for either kind. CornerAndEndOnly has its ';' dropped and is then empty too.
// BodyNotEnded fails because its last token, "end", is not ';'.
INSTANTIATE_TEST_SUITE_P(
    Headers, ReadNameIdxMap,
    testing::Values(HeaderCase{"Names", "\n\n#Mk S1\tS2 S3 \nrs1 0 1 2\n", false, {"S1", "S2", "S3"}, nullptr, false},
                    HeaderCase{"NativeKeepsTheSemicolon", "\n\n#Mk S1 ;\nrs1\n", false, {"S1", ";"}, nullptr, false},
                    HeaderCase{"BodyEndDropped", "\n\n#Mk S1 S2 ;\nrs1\n", true, {"S1", "S2"}, nullptr, false},
                    HeaderCase{"BodyNotEnded", "\n\n#Mk S1 S2 end\nrs1\n", true, {}, nullptr, true},
                    HeaderCase{"CornerOnly", "\n\n#Mk  \nrs1\n", false, {}, nullptr, false},
                    HeaderCase{"BodyCornerOnly", "\n\n#Mk  \nrs1\n", true, {}, nullptr, false},
                    HeaderCase{"CornerAndEndOnly", "\n\n#Mk ;\nrs1\n", true, {}, nullptr, false},
                    HeaderCase{"Repeated", "\n\n#Mk S1 S2 S1\nrs1\n", false, {}, "S1", false}),
    CaseName());

// The body lines after a header on line 2.
struct PeekCase : NamedCase {
    std::string body;
    const char* endMarker;
    // Zero-based token column that holds the name on each body line.
    std::uint64_t column;
    Names names;          // empty: a failure
    unsigned int lineNo;  // of the failure
    const char* repeated; // null: NoItemException
};

class PeekNameIdxMap : public testing::TestWithParam<PeekCase> {};

// The file is an empty line, the header "#Mk S1 S2" and then the body, so the body starts on the
// third line. After a peek, lineNo and the read position must both be back at the end of the
// header.
TEST_P(PeekNameIdxMap, ReadsAheadAndRewinds) {
    const PeekCase& c = GetParam();
    TempFile temp("\n#Mk S1 S2\n" + c.body);
    TextFile file(temp.path());
    std::vector<std::string> header;
    // readLine takes the header, so the peek starts on the first body line.
    ASSERT_TRUE(file.readLine(header));
    try {
        const boost::shared_ptr<NameIdxMap> map = DataInternal::peekNameIdxMap(file, "SNP", c.endMarker, c.column);
        EXPECT_EQ(Gwas::namesInIndexOrder(*map), c.names);
        EXPECT_EQ(file.lineNo, 2u);
        // The next read starts at the first line after the header again.
        std::vector<std::string> tokens;
        ASSERT_TRUE(file.readLine(tokens));
        // The first line read again must hold the first name peeked, in the column given.
        EXPECT_EQ(tokens.at(c.column), c.names.front());
    } catch (const Gwas::NoItemException& e) {
        EXPECT_TRUE(c.names.empty());
        EXPECT_EQ(c.repeated, nullptr);
        EXPECT_EQ(detail<Gwas::TagItemType>(e), "SNP");
        EXPECT_EQ(detail<Gwas::TagLineNo>(e), c.lineNo);
    } catch (const Gwas::ItemDuplicatedException& e) {
        ASSERT_NE(c.repeated, nullptr);
        EXPECT_EQ(detail<Gwas::TagItem>(e), c.repeated);
        EXPECT_EQ(detail<Gwas::TagLineNo>(e), c.lineNo);
    }
}

// Empty lines are skipped, and a \r before the line end is not part of a token, so ThirdColumn
// gives g. A token equal to the end marker stops the peek, but *End*x only starts with it and is a
// name. ShortLineAtItsLine fails at 5, the line "a b" that lacks column 2. An empty body, a body
// of only the marker and a repeated name all fail at 2, the line the peek started after.
INSTANTIATE_TEST_SUITE_P(
    Bodies, PeekNameIdxMap,
    testing::Values(
        PeekCase{"FirstColumn", "rs1 0 1\n\nrs2 1 1\nrs3 2 2", nullptr, 0, {"rs1", "rs2", "rs3"}, 0, nullptr},
        PeekCase{"ThirdColumn", "a b c d\n\ne f g\r\n", nullptr, 2, {"c", "g"}, 0, nullptr},
        PeekCase{"StopsAtTheEndMarker", "rs1 0\n*End*x 1\n*End*\nrs9 2\n", "*End*", 0, {"rs1", "*End*x"}, 0, nullptr},
        PeekCase{"ShortLineAtItsLine", "a b c\n\na b\nx\n", nullptr, 2, {}, 5, nullptr},
        PeekCase{"NoLineAtTheMark", "\n\n", nullptr, 0, {}, 2, nullptr},
        PeekCase{"OnlyTheEndMarker", "*End* 1\nrs1\n", "*End*", 0, {}, 2, nullptr},
        PeekCase{"RepeatAtTheMark", "rs1\nrs2\nrs3\nrs2\n", nullptr, 0, {}, 2, "rs2"}),
    CaseName());

struct ConsistencyCase : NamedCase {
    std::set<std::string> expected;
    std::set<std::string> actual;
    const char* missing; // null: the sizes differ
};

class CheckConsistencyFailure : public testing::TestWithParam<ConsistencyCase> {};

// Differing set sizes give NumItemsException. Equal sizes with different names give
// ItemInconsistentException, which names an actual name that is not expected. Both carry the
// counts and the two source texts.
TEST_P(CheckConsistencyFailure, ReportsTheDifferenceWithBothSources) {
    const ConsistencyCase& c = GetParam();
    try {
        DataInternal::checkConsistency(c.expected, "The genotype data", c.actual, "the map file 'm.txt'", "SNP",
                                       "SNPs");
        ADD_FAILURE();
    } catch (const Gwas::ItemException& e) {
        EXPECT_EQ(detail<Gwas::TagItemType>(e), "SNP");
        EXPECT_EQ(detail<Gwas::TagItemTypePlural>(e), "SNPs");
        EXPECT_EQ(detail<Gwas::TagExpectedNumItems>(e), c.expected.size());
        EXPECT_EQ(detail<Gwas::TagActualNumItems>(e), c.actual.size());
        EXPECT_EQ(detail<Gwas::TagExpectedItemsSrc>(e), "The genotype data");
        EXPECT_EQ(detail<Gwas::TagActualItemsSrc>(e), "the map file 'm.txt'");
        // No line number is attached, since whole sets are compared, not a line of a file.
        EXPECT_EQ(boost::get_error_info<Gwas::TagLineNo>(e), nullptr);
        if (c.missing) {
            EXPECT_NE(dynamic_cast<const Gwas::ItemInconsistentException*>(&e), nullptr);
            EXPECT_EQ(detail<Gwas::TagItem>(e), c.missing);
        } else {
            EXPECT_NE(dynamic_cast<const Gwas::NumItemsException*>(&e), nullptr);
        }
    }
}

// In FirstMissingInOrder the actual set sorts to a, d, e, and d is the first of them not expected,
// so d is reported, not e. MissingBeforeAllExpected and MissingAfterAllExpected cover a reported
// name that sorts before, or after, every expected name.
INSTANTIATE_TEST_SUITE_P(Sets, CheckConsistencyFailure,
                         testing::Values(ConsistencyCase{"NameMissing", {"a", "b"}, {"a", "c"}, "c"},
                                         ConsistencyCase{"FirstMissingInOrder", {"a", "b", "c"}, {"e", "d", "a"}, "d"},
                                         ConsistencyCase{"MissingBeforeAllExpected", {"b", "c"}, {"a", "c"}, "a"},
                                         ConsistencyCase{"MissingAfterAllExpected", {"a", "b"}, {"a", "c"}, "c"},
                                         ConsistencyCase{"MissingBetweenExpected", {"a", "c", "e"}, {"a", "b", "e"}, "b"},
                                         ConsistencyCase{"MoreActual", {"a"}, {"a", "b"}, nullptr},
                                         ConsistencyCase{"FewerActual", {"a", "b"}, {"b"}, nullptr}),
                         CaseName());

TEST(CheckConsistency, EqualSetsPass) {
    EXPECT_NO_THROW(DataInternal::checkConsistency({"a", "b"}, "x", {"b", "a"}, "y", "SNP", "SNPs"));
}

// The message users see for a count difference.
TEST(CheckConsistency, CountMessageNamesBothSources) {
    try {
        DataInternal::checkConsistency({"a"}, "The genotype data", {"a", "b"}, "the map file 'm.txt'", "SNP", "SNPs");
        ADD_FAILURE();
    } catch (const Gwas::Exception& e) {
        // The item type is singular after the count 1 and plural after 2.
        EXPECT_STREQ(e.what(), "The genotype data contains 1 SNP, but the map file 'm.txt' contains 2 SNPs.");
    }
}

} // namespace
