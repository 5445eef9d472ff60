/*
 * Unit tests for reading SNP locations: the strict unsigned-number parser, the native three-column
 * map file read by NativeSnpLocationsFactory against a two-SNP name index, and the default factory
 * that puts every SNP at chromosome 0, position 0. Map errors are caught as Gwas::Exception and
 * compared as whole strings. The file-and-line prefix comes from fileErrorPrefix and the rest is
 * spelled out in each case. Table-driven tests write fresh files through TestFiles inside the
 * loop, and SCOPED_TRACE names the row that fails.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReaderTestSupport.h"
#include "data/Exception.h"
#include "data/NameIdxMapInternal.h"
#include "data/SnpLocationsFactory.h"
#include "data/UnsignedNumberInternal.h"

namespace {

// Shared by the map tests here. rs1 gets index 0 and rs2 index 1, so chrs[0] and bps[0] belong to
// rs1 whatever order a file lists the SNPs in.
const boost::shared_ptr<Gwas::NameIdxMap> twoSnps = DataInternal::buildNameIdxMap({"rs1", "rs2"}, "SNP");

// Returns the thrown message, or "no error" when create succeeds, so a missing exception shows up
// as a string mismatch rather than as a passing case; only Gwas::Exception is caught.
std::string mapError(const std::string& fileName, const Gwas::NameIdxMap& snps = *twoSnps) {
    try {
        Gwas::NativeSnpLocationsFactory(fileName.c_str()).create(snps);
    } catch (const Gwas::Exception& e) {
        return e.what();
    }
    return "no error";
}

struct NumberCase {
    const char* token;
    bool valid;
    std::uint64_t value;
};

// The cases pin the grammar: one optional '+', then decimal digits, with leading zeros allowed. A
// sign alone, a minus even on zero, exponents, hex, fractions, trailing letters and a leading
// space are refused. The largest 64-bit value is accepted, while one past it overflows.
TEST(UnsignedNumber, TakesAnOptionalPlusAndDecimalDigitsOnly) {
    const NumberCase cases[] = {
        {"0", true, 0},
        {"+100", true, 100},
        {"007", true, 7},
        {"18446744073709551615", true, 18446744073709551615ull},
        {"18446744073709551616", false, 0},
        {"99999999999999999999", false, 0},
        {"-0", false, 0},
        {"-1", false, 0},
        {"+", false, 0},
        {"", false, 0},
        {"++1", false, 0},
        {"1e6", false, 0},
        {"1.5", false, 0},
        {"12a", false, 0},
        {"0x10", false, 0},
        {" 1", false, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.token);
        // 12345 is a sentinel: a rejected token must leave the output untouched, so every invalid
        // row expects it back.
        std::uint64_t value = 12345;
        EXPECT_EQ(DataInternal::parseUnsigned(c.token, value), c.valid);
        EXPECT_EQ(value, c.valid ? c.value : 12345u);
    }
}

struct LocationCase {
    const char* chromosome;
    const char* position;
    const char* fault; // empty: accepted
};

TEST(NativeMapFile, ChromosomesAndPositionsAreStrictUnsignedNumbers) {
    const std::string badChr = " is not a valid chromosome number, please make sure that every chromosome number is "
                               "an unsigned integer between 0 and 255.";
    const std::string badBp = " is not a valid physical location of SNP, please make sure that every physical "
                              "location is an unsigned integer indicating the base-pair location";
    // Chromosomes run from 0 to 255 and positions from 0 to 4294967295, the 32-bit maximum. So 256
    // and 4294967296 are refused here even though parseUnsigned itself accepts them.
    const LocationCase cases[] = {
        {"0", "0", ""},
        {"23", "+100", ""},
        {"255", "4294967295", ""},
        {"+7", "007", ""},
        {"256", "1", "chr"},
        {"-0", "1", "chr"},
        {"-1", "1", "chr"},
        {"X", "1", "chr"},
        {"1.5", "1", "chr"},
        {"1e2", "1", "chr"},
        {"12a", "1", "chr"},
        {"4294967296", "1", "chr"},
        {"1", "-0", "bp"},
        {"1", "-1", "bp"},
        {"1", "4294967296", "bp"},
        {"1", "18446744073709551615", "bp"},
        {"1", "1e6", "bp"},
        {"1", "12a", "bp"},
        {"1", "+", "bp"},
        // The chromosome is converted first.
        {"300", "x", "chr"},
    };
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(std::string(c.chromosome) + " " + c.position);
        TestFiles files;
        const std::string fileName =
            files.write("m.txt", std::string("rs2 3 30\n\nrs1 ") + c.chromosome + " " + c.position + "\n");
        const std::string fault = c.fault;
        if (fault.empty()) {
            const Gwas::SnpLocations locations = Gwas::NativeSnpLocationsFactory(fileName.c_str()).create(*twoSnps);
            std::uint64_t chromosome = 0;
            std::uint64_t position = 0;
            // The expected numbers come from the same parser, so '+7' and '007' expect 7 and
            // '+100' expects 100.
            DataInternal::parseUnsigned(c.chromosome, chromosome);
            DataInternal::parseUnsigned(c.position, position);
            EXPECT_EQ(locations.chrs[0], chromosome);
            EXPECT_EQ(locations.bps[0], position);
            // rs2, read first from the file, must still land at index 1, so file order does not
            // decide the slot.
            EXPECT_EQ(locations.chrs[1], 3);
            EXPECT_EQ(locations.bps[1], 30u);
        } else if (fault == "chr") {
            EXPECT_EQ(mapError(fileName), fileErrorPrefix("map", fileName, 3) + c.chromosome + badChr);
        } else {
            EXPECT_EQ(mapError(fileName), fileErrorPrefix("map", fileName, 3) + c.position + badBp);
        }
    }
}

struct MapFaultCase {
    const char* content;
    unsigned int lineNo; // 0: no line in the prefix
    const char* message;
};

TEST(NativeMapFile, ReportsWrongSnpListsAndLines) {
    const MapFaultCase cases[] = {
        {"", 1, "No SNP is read."},
        {"\n\n", 1, "No SNP is read."},
        {"rs1 1 1\n\nrs2 1 2\nrs1 1 3\n", 1, "The SNP 'rs1' is duplicated."},
        {"rs1 1 1\nrs2 1 2\nrs3 1 3\n", 0,
         "The genotype data contains 2 SNPs, but the map file '%' contains 3 SNPs."},
        {"rs2 1 2\n", 0, "The genotype data contains 2 SNPs, but the map file '%' contains 1 SNP."},
        {"rs1 1 1\nrs9 1 2\n", 0, "SNP 'rs9' is found in the map file '%' but not in The genotype data."},
        {"rs1 1 1 comment\nrs2 1 2\n", 1, "There should be 3 columns, but the program actually gets 4."},
        {"rs1 1 1\n\nrs2 1\n", 3, "There should be 3 columns, but the program actually gets 2."},
    };
    for (const MapFaultCase& c : cases) {
        SCOPED_TRACE(c.content);
        TestFiles files;
        const std::string fileName = files.write("m.txt", c.content);
        EXPECT_EQ(mapError(fileName), fileErrorPrefix("map", fileName, c.lineNo) + withFileName(c.message, fileName));
    }
}

TEST(NativeMapFile, MissingFile) {
    TestFiles files;
    const std::string fileName = files.path("absent.txt");
    // A file that cannot be opened is reported with the 'map' label and no line.
    EXPECT_EQ(mapError(fileName), fileErrorPrefix("map", fileName, 0) + "Unable to open the file.");
}

TEST(NativeMapFile, PutsEachLocationAtItsOwnSnp) {
    TestFiles files;
    Options options;
    options.set("geno", files.write("g.txt", "#Ind a b c\nS1 0 1 2\n"));
    // The map mixes a leading blank line, CRLF endings, tab separators, leading spaces, no final
    // newline and '+0', yet every row parses. SNP a is third in the file but first in the genotype
    // header, so it takes index 0: chromosome 1, position 100.
    options.set("map", files.write("m.txt", "\nc 22 300\r\n\r\na 1 100\n  b\t0\t+0"));
    const Gwas::Data data = readQuietly(options);
    const Gwas::SnpLocations& locations = data.genotype->snpLocations();
    EXPECT_EQ(std::vector<int>({locations.chrs[0], locations.chrs[1], locations.chrs[2]}),
              std::vector<int>({1, 0, 22}));
    EXPECT_EQ(std::vector<unsigned int>({locations.bps[0], locations.bps[1], locations.bps[2]}),
              std::vector<unsigned int>({100, 0, 300}));
}

// Without a map file, both SNPs sit at chromosome 0, position 0.
TEST(DefaultSnpLocations, EverySnpUnplaced) {
    const Gwas::SnpLocations locations = Gwas::DefaultSnpLocationsFactory().create(*twoSnps);
    EXPECT_EQ(locations.chrs[0], 0);
    EXPECT_EQ(locations.chrs[1], 0);
    EXPECT_EQ(locations.bps[0], 0u);
    EXPECT_EQ(locations.bps[1], 0u);
}

} // namespace
