/*
 * Checks snpIdxSet, which reads the SNP names from a file split on white space and returns the set
 * of their indices in a map. Each case writes its content through TestFiles and reads it against a
 * shared four-name map. The result is compared with a set, or the full exception text is compared
 * with the expected one. The prefix of that text carries a one-based line number only when the
 * failure belongs to one line.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ReaderTestSupport.h"
#include "data/GeneralExceptions.h"
#include "data/NameIdxMap.h"
#include "data/NameIdxMapInternal.h"
#include "data/SnpIdxSet.h"

namespace {

// The static local builds the map once and all cases share it. rs1 to rs4 take the indices 0 to 3.
const Gwas::NameIdxMap& snpMap() {
    static const boost::shared_ptr<Gwas::NameIdxMap> snps =
        DataInternal::buildNameIdxMap({"rs1", "rs2", "rs3", "rs4"}, "SNP");
    return *snps;
}

// indices is a std::set, so the expected value has no order and no repeats, whatever the file
// holds.
struct ListCase {
    const char* name;
    const char* content;
    std::set<unsigned int> indices;
};

class SnpIdxSetReads : public testing::TestWithParam<ListCase> {};

// A fresh TestFiles for each case keeps files from one case out of the others.
TEST_P(SnpIdxSetReads, TheIndicesOfTheNamedSnps) {
    TestFiles dir;
    const std::string file = dir.write("snps.txt", GetParam().content);
    EXPECT_EQ(Gwas::snpIdxSet(snpMap(), file.c_str()), GetParam().indices);
}

// Vertical tab and form feed separate names just as blanks and tabs do, and a carriage return
// before a line end is only white space. DuplicatesCountOnce shows that rs2, named four times,
// gives one index.
INSTANTIATE_TEST_SUITE_P(
    Lists, SnpIdxSetReads,
    testing::Values(ListCase{"OneNamePerLine", "rs1\nrs3\n", {0, 2}},
                    ListCase{"NoFinalLineEnd", "rs4", {3}},
                    ListCase{"TabsAndBlanksSeveralPerLine", "\trs2\t rs4  rs1\n", {0, 1, 3}},
                    ListCase{"CrLfAndEmptyLines", "\r\n  \r\nrs3\r\n\r\nrs2 rs1\r\n\r\n", {0, 1, 2}},
                    ListCase{"VerticalTabAndFormFeed", "rs1\vrs2\frs3\n", {0, 1, 2}},
                    ListCase{"DuplicatesCountOnce", "rs2 rs2\nrs2\n\nrs4 rs2\n", {1, 3}},
                    ListCase{"EveryName", "rs4 rs3 rs2 rs1", {0, 1, 2, 3}}),
    [](const testing::TestParamInfo<ListCase>& row) { return row.param.name; });

// Each case is a file that the reader must refuse, together with the text expected after the
// prefix.
struct BadListCase {
    const char* name;
    const char* content;
    // The message after the file prefix; the line is part of the prefix.
    const char* message;
    int line; // 0 when the message carries no line
};

class SnpIdxSetRefuses : public testing::TestWithParam<BadListCase> {};

TEST_P(SnpIdxSetRefuses, WithTheFileAndLine) {
    TestFiles dir;
    const std::string file = dir.write("snps.txt", GetParam().content);
    // A nonzero line selects the 'reads to line N' prefix. Zero selects the whole-file prefix used
    // when no name was read at all.
    const std::string prefix =
        GetParam().line ? "An error is detected when the program reads to line " + std::to_string(GetParam().line) +
                              " of the SNP file '" + file + "': "
                        : "An error is detected when the program is reading the SNP file '" + file + "': ";
    try {
        Gwas::snpIdxSet(snpMap(), file.c_str());
        FAIL() << "no exception";
    } catch (const Gwas::Exception& e) {
        EXPECT_EQ(e.what(), prefix + GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SnpIdxSetRefuses,
    testing::Values(
        BadListCase{"UnknownNameAfterEmptyLines", "\n\n\n\nrs1 rs9 rs2\n", "SNP 'rs9' is not found in the data.", 5},
        BadListCase{"UnknownNameAfterCrLfLines", "rs1\r\n\r\nrs2\r\nRS3\r\n", "SNP 'RS3' is not found in the data.", 4},
        BadListCase{"OtherLetterCase", "Rs1", "SNP 'Rs1' is not found in the data.", 1},
        BadListCase{"EmptyFile", "", "No SNP is read.", 0},
        BadListCase{"OnlyBlankLines", "\n  \n\t\r\n\n", "No SNP is read.", 0}),
    [](const testing::TestParamInfo<BadListCase>& row) { return row.param.name; });

// The open fails and is reported as FileNotOpenedException, with the whole-file prefix and no
// line.
TEST(SnpIdxSet, RefusesAFileThatCannotBeOpened) {
    TestFiles dir;
    const std::string file = dir.path("absent.txt");
    try {
        Gwas::snpIdxSet(snpMap(), file.c_str());
        FAIL() << "no exception";
    } catch (const Gwas::FileNotOpenedException& e) {
        EXPECT_EQ(std::string(e.what()), "An error is detected when the program is reading the SNP file '" + file +
                                             "': Unable to open the file.");
    }
}

} // namespace
