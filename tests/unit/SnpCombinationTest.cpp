/*
 * Checks readSnpCombinations and carrySnpCombinations against small SNP name maps. Each read case
 * writes its text to a file under the gtest temporary directory and compares the parsed seeds, or
 * the full exception text, with the expected values. In the expected values, each non-blank line
 * becomes one seed whose indices come out in ascending order, and duplicate lines stay. Failures
 * name the file path and the one-based line, with blank lines counted. Carrying maps seeds between
 * two maps by SNP name.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "analysis/combinations/SnpCombination.h"
#include "data/GeneralExceptions.h"
#include "data/NameIdxMap.h"
#include "data/NameIdxMapInternal.h"

using Gwas::Vorq::SnpCombination;

namespace {

// The expected indices below take each name to be at its position in the list, so rs3 is 3 in a
// five-name map.
boost::shared_ptr<Gwas::NameIdxMap> snpMap(const std::vector<std::string>& names) {
    return DataInternal::buildNameIdxMap(names, "SNP");
}

// The file is left in place after the test, so each case passes its own name to keep the paths
// apart.
std::string writeFile(const std::string& name, const std::string& content) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << content;
    return path;
}

// expected holds one seed per non-blank line, in file order, with indices in the map's order
// rather than the order on the line.
struct ReadCase {
    const char* name;
    std::string content;
    std::vector<SnpCombination> expected;
};

// gtest finds this overload by argument lookup when it prints a failing parameter, so only the
// case name is shown instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadSnpCombinationsTest : public ::testing::TestWithParam<ReadCase> {};

// A five-name map lets the cases use every index from 0 to 4.
TEST_P(ReadSnpCombinationsTest, ReadsOneSeedPerNonBlankLine) {
    const std::string path = writeFile(std::string(GetParam().name) + ".txt", GetParam().content);
    const boost::shared_ptr<Gwas::NameIdxMap> snps = snpMap({"rs0", "rs1", "rs2", "rs3", "rs4"});
    EXPECT_EQ(Gwas::Vorq::readSnpCombinations(path.c_str(), *snps), GetParam().expected);
}

// SameSeedInBothOrders shows that 'rs2 rs0' and 'rs0\trs2' both give {0, 2} and that a repeated
// seed is kept twice. MoreNamesThanAnyDimension shows that all five names on one line give a
// single seed {0, 1, 2, 3, 4}.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadSnpCombinationsTest,
    ::testing::Values(ReadCase{"Pair", "rs0 rs1\n", {{0, 1}}},
                      ReadCase{"EmptyFile", "", {}},
                      ReadCase{"BlankLinesOnly", "\n  \n\t\n\r\n", {}},
                      ReadCase{"SameSeedInBothOrders", "rs2 rs0\nrs0\trs2\n", {{0, 2}, {0, 2}}},
                      ReadCase{"BlankLinesBetween", "\n rs4 \n\n\nrs3 rs1 rs2\n", {{4}, {1, 2, 3}}},
                      ReadCase{"MoreNamesThanAnyDimension", "rs4 rs3 rs2 rs1 rs0", {{0, 1, 2, 3, 4}}}),
    [](const ::testing::TestParamInfo<ReadCase>& row) { return std::string(row.param.name); });

// Each case holds a file that fails on exactly one line, along with the text expected after the
// common prefix.
struct ReadFailureCase {
    const char* name;
    std::string content;
    // The message after the data-file prefix.
    std::string reason;
    // The one-based physical line of the failure; blank lines count toward it.
    unsigned int lineNo;
};

void PrintTo(const ReadFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadSnpCombinationsFailureTest : public ::testing::TestWithParam<ReadFailureCase> {};

// The whole message is compared, so the prefix wording, the line number and the quoted path must
// all match.
TEST_P(ReadSnpCombinationsFailureTest, NamesTheLineAndTheFile) {
    const ReadFailureCase& c = GetParam();
    const std::string path = writeFile(std::string(c.name) + ".txt", c.content);
    const boost::shared_ptr<Gwas::NameIdxMap> snps = snpMap({"rs0", "rs1", "rs2"});
    try {
        Gwas::Vorq::readSnpCombinations(path.c_str(), *snps);
        FAIL() << "no exception";
    } catch (const Gwas::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "An error is detected when the program reads to line " +
                                             std::to_string(c.lineNo) + " of the SNP combination file '" + path +
                                             "': " + c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadSnpCombinationsFailureTest,
    ::testing::Values(
        ReadFailureCase{"NameTwiceOnALine", "rs1\n\nrs0 rs2 rs0\n", "The SNP 'rs0' is duplicated.", 3},
        ReadFailureCase{"NamesAreCaseSensitive", "RS0\n", "SNP 'RS0' is not found in the data.", 1},
        ReadFailureCase{"ThirdNonBlankLineCountsBlankLines", "rs0\n\n\nrs1\n \nrs2 rsX\nrs9\n",
                        "SNP 'rsX' is not found in the data.", 6}),
    [](const ::testing::TestParamInfo<ReadFailureCase>& row) { return std::string(row.param.name); });

// The path points into a directory that does not exist, so the open fails, and the message has the
// reading-file prefix with no line number.
TEST(ReadSnpCombinations, MissingFileIsNamedWithoutALine) {
    const std::string path = ::testing::TempDir() + "no-such-dir/combinations.txt";
    const boost::shared_ptr<Gwas::NameIdxMap> snps = snpMap({"rs0"});
    try {
        Gwas::Vorq::readSnpCombinations(path.c_str(), *snps);
        FAIL() << "no exception";
    } catch (const Gwas::FileNotOpenedException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "An error is detected when the program is reading the SNP combination file '" + path +
                      "': Unable to open the file.");
    }
}

// The seeds use the full map and the result uses the reduced one, where rs1, rs3 and rs4 become 0,
// 1 and 2.
TEST(CarrySnpCombinations, MapsByNameAndDropsSeedsWithSnpsTheOtherMapLacks) {
    const boost::shared_ptr<Gwas::NameIdxMap> full = snpMap({"rs0", "rs1", "rs2", "rs3", "rs4"});
    const boost::shared_ptr<Gwas::NameIdxMap> reduced = snpMap({"rs1", "rs3", "rs4"});
    // Traced by name: {0,1} holds rs0 and is dropped; {1,3} is rs1 and rs3, giving {0,1}; {4} is
    // rs4, giving {2}; {3} is rs3, giving {1}; {2} holds rs2 and is dropped; the second {1,3}
    // again gives {0,1}.
    const std::vector<SnpCombination> seeds{{0, 1}, {1, 3}, {4}, {3}, {2}, {1, 3}};
    const std::vector<SnpCombination> expected{{0, 1}, {2}, {1}, {0, 1}};
    EXPECT_EQ(Gwas::Vorq::carrySnpCombinations(seeds, *full, *reduced), expected);
}

} // namespace
