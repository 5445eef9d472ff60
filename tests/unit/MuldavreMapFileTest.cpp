/*
 * Checks the reader of column-per-chromosome map files, driven through MuldavreSnpLocationsFactory
 * against a SNP map with a chosen number of SNPs. The file has a _MarkerNumbers line of per-column
 * counts, then a *MapBegin* region with a header line of Ch<n> tokens, then rows of positions.
 * Each row fills the next position of every column whose count is not yet used up, and the result
 * lists the SNPs column by column. Faults are matched in full, including the file prefix and line
 * number built by the shared test helpers. The last test reaches the same reader through the
 * general data driver.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReaderTestSupport.h"
#include "data/DataFileExceptions.h"
#include "data/MuldavreSnpLocationsFactory.h"
#include "data/MuldavreSnpLocationsFactoryInternal.h"
#include "data/NameIdxMapInternal.h"

namespace {

// Names run rs1, rs2, … so snpMap(5) gives rs1 to rs5.
boost::shared_ptr<Gwas::NameIdxMap> snpMap(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        names.push_back("rs" + std::to_string(i + 1));
    }
    return DataInternal::buildNameIdxMap(names, "SNP");
}

// Returns the message of the Gwas::Exception raised while building locations for numSnps SNPs, or
// "no error".
std::string mapError(const std::string& fileName, std::size_t numSnps) {
    try {
        Gwas::MuldavreSnpLocationsFactory(fileName.c_str()).create(*snpMap(numSnps));
    } catch (const Gwas::Exception& e) {
        return e.what();
    }
    return "no error";
}

struct MapCase {
    const char* description;
    const char* content;
    // Expected chromosome and position of each SNP, in result order.
    std::vector<int> chrs;
    std::vector<unsigned int> bps;
};

TEST(MuldavreMapFile, LocatesTheSnpsColumnByColumn) {
    // In the first case, lines before the real _MarkerNumbers line are skipped, including a
    // _MarkerNumbers line with no counts. Text after *MapBegin* and blank body rows are ignored.
    // Counts 3 2 send 10, 20 and 30 to Ch1, and 5 and 6 to Ch2. In the third case, counts 1 3 1
    // use up Ch3 and Ch5 on row 1, so rows 2 and 3 have one token each, and those tokens go to
    // Ch4. Tokens beyond the active columns are ignored.
    const MapCase cases[] = {
        {"lines before the counts and before the body are passed over; a used-up column takes no token",
         "_DistanceUnit bp\n_Chromosomes 2\n_MarkerNumbers\n# a comment\n_MarkerNumbers 3 2\n\nstray line\n"
         "*MapBegin* more\n#Marker Ch1 Ch2\n1 10 5\n\n2 20 6\n3 30\n*MapEnd*\n",
         {1, 1, 1, 2, 2},
         {10, 20, 30, 5, 6}},
        {"a column of count 0 needs its header but no position",
         "_MarkerNumbers 2 0 3\n*MapBegin*\n#Marker Ch0 Ch9 Ch255\n1 1 7\n2 +2 8\n3 9\n",
         {0, 0, 255, 255, 255},
         {1, 2, 7, 8, 9}},
        {"a column used up before the others lets the later ones move left",
         "_MarkerNumbers 1 3 1\n*MapBegin*\n#Marker Ch3 Ch4 Ch+5\n1 100 200 300 extra tokens\n2 201\n3 4294967295",
         {3, 4, 4, 4, 5},
         {100, 200, 201, 4294967295u, 300}},
        {"nothing after the last needed row is read",
         "_MarkerNumbers 5\n*MapBegin*\n#Marker Ch1\n1 1\n2 2\n3 3\n4 4\n5 5\nnot a row\n",
         {1, 1, 1, 1, 1},
         {1, 2, 3, 4, 5}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.description);
        TestFiles files;
        const std::string fileName = files.write("m.txt", c.content);
        // Every case describes exactly five SNPs.
        const Gwas::SnpLocations locations = Gwas::MuldavreSnpLocationsFactory(fileName.c_str()).create(*snpMap(5));
        EXPECT_EQ(std::vector<int>(locations.chrs.get(), locations.chrs.get() + 5), c.chrs);
        EXPECT_EQ(std::vector<unsigned int>(locations.bps.get(), locations.bps.get() + 5), c.bps);
    }
}

struct MapFaultCase {
    const char* content;
    std::size_t numSnps;
    unsigned int lineNo; // 0: no line in the prefix
    std::string message; // '%' stands for the file name
};

TEST(MuldavreMapFile, ReportsEachFaultWithTheLineWhereItHasOne) {
    const std::string badChr = " is not a valid chromosome number. Please make sure it's in the form of Ch[num], "
                               "where [num] is a number between 0 and 255 (inclusive).";
    const std::string badBp = " is not a valid physical location of SNP, please make sure that every physical "
                              "location is an unsigned integer indicating the base-pair location";
    const std::string body = "*MapBegin*\n#Marker Ch1 Ch2\n1 1 4\n2 2 5\n3 3\n";
    // Expected column counts include the marker token, so counts 3 2 expect three header columns.
    // Chromosome-token faults carry no line number. Once every count is used up, reading stops, so
    // trailing lines are not read. A row with only its marker token, or a missing row at end of
    // file, gives "at least 2 columns" at that line. A tab-only remainder counts as no token. A
    // row shorter than its active columns names the chromosome of the first missing position.
    const MapFaultCase cases[] = {
        {"", 5, 0,
         "Please make sure that there's a line beginning with _MarkerNumbers. Following _MarkerNumbers, there "
         "should be a series of positive integers in that line indicating the number of markers in each chromosome"},
        {"_MarkerNumbers\n_MarkerNumber 5\n", 5, 0,
         "Please make sure that there's a line beginning with _MarkerNumbers. Following _MarkerNumbers, there "
         "should be a series of positive integers in that line indicating the number of markers in each chromosome"},
        {"\n_MarkerNumbers 3 -2\n", 5, 2,
         "-2 is not a valid number of markers, please make sure that it is an "
         "unsigned integer."},
        {"_MarkerNumbers 3 4294967296\n", 5, 1,
         "4294967296 is not a valid number of markers, please make sure that "
         "it is an unsigned integer."},
        // The counts are compared before the body is looked for.
        {"x\n_MarkerNumbers 3 2\n", 4, 2, "The genotype data contains 4 SNPs, but the map file '%' contains 5 SNPs."},
        {"_MarkerNumbers 1\n", 2, 1, "The genotype data contains 2 SNPs, but the map file '%' contains 1 SNP."},
        {"_MarkerNumbers 3 2\n*MapEnd*\n", 5, 0,
         "Please make sure there's a *MapBegin*...*MapEnd* region following the _MarkerNumbers line"},
        {"_MarkerNumbers 3 2\n*MapBegin*", 5, 0,
         "Please make sure there's a *MapBegin*...*MapEnd* region following the _MarkerNumbers line"},
        {"_MarkerNumbers 3 2\n*MapBegin*\n\n", 5, 4, "The file is incomplete. Unexpected end-of-file is reached."},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker Ch1\n", 5, 3,
         "There should be 3 columns, but the program actually gets 2."},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker Ch1 Ch2 Ch3\n", 5, 3,
         "There should be 3 columns, but the program actually gets 4."},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker Ch1 Ch256\n1 1 4\n", 5, 0, "Ch256" + badChr},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker ch1 Ch2\n", 5, 0, "ch1" + badChr},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker Chr1 Ch2\n", 5, 0, "Chr1" + badChr},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker Ch Ch2\n", 5, 0, "Ch" + badChr},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker Ch-1 Ch2\n", 5, 0, "Ch-1" + badChr},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker Ch1a Ch2\n", 5, 0, "Ch1a" + badChr},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker Ch1 Ch2\n1 1 4\n2\n", 5, 5, "There should be at least 2 columns."},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker Ch1 Ch2\n", 5, 4, "There should be at least 2 columns."},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker Ch1 Ch2\n1 1 4\n2 2 5\n\n", 5, 7,
         "There should be at least 2 columns."},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker Ch1 Ch7\n1 1 4\n2 2\n", 5, 5,
         "The physical position of the next SNP on chromosome 7 is missing."},
        {"_MarkerNumbers 0 3 2\n*MapBegin*\n#Marker Ch0 Ch1 Ch7\n1 1 4\n2 2 5\n\n3\t\n", 5, 7,
         "There should be at least 2 columns."},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker Ch1 Ch2\n1 1 4\n2 12a 5\n", 5, 5, "12a" + badBp},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker Ch1 Ch2\n1 1 -1\n", 5, 4, "-1" + badBp},
        {"_MarkerNumbers 3 2\n*MapBegin*\n#Marker Ch1 Ch2\n1 1 4294967296\n", 5, 4, "4294967296" + badBp},
    };
    for (const MapFaultCase& c : cases) {
        SCOPED_TRACE(c.content);
        TestFiles files;
        const std::string fileName = files.write("m.txt", c.content);
        // The expected text is the map-file prefix for the case's line, followed by the message
        // with '%' replaced by the file name.
        EXPECT_EQ(mapError(fileName, c.numSnps),
                  fileErrorPrefix("map", fileName, c.lineNo) + withFileName(c.message, fileName));
    }
}

TEST(MuldavreMapFile, MissingFile) {
    TestFiles files;
    const std::string fileName = files.path("absent.txt");
    // A file that cannot be opened is reported with no line number.
    EXPECT_EQ(mapError(fileName, 1), fileErrorPrefix("map", fileName, 0) + "Unable to open the file.");
}

TEST(MuldavreMapFile, ChromosomeHeaderTokens) {
    // A '+' sign and leading zeros are accepted, so "Ch007" reads as 7.
    const std::pair<const char*, int> accepted[] = {{"Ch0", 0}, {"Ch255", 255}, {"Ch+7", 7}, {"Ch007", 7}};
    for (const auto& token : accepted) {
        EXPECT_EQ(MuldavreInternal::parseChrNo_Map(token.first), token.second) << token.first;
    }
    // Lowercase, "Chr", a missing or out-of-range number, a sign other than '+', trailing or
    // leading text, and inner spaces are all rejected.
    for (const char* token : {"Ch256", "ch1", "Chr1", "Ch", "C", "", "Ch-1", "Ch1a", "Ch 1", "CH1", "xCh1"}) {
        try {
            MuldavreInternal::parseChrNo_Map(token);
            ADD_FAILURE() << token;
        } catch (const Gwas::BadMuldavreChrException& e) {
            // The exception carries the offending token unchanged and has no line number attached.
            EXPECT_EQ(*boost::get_error_info<Gwas::TagChrString>(e), token);
            EXPECT_EQ(boost::get_error_info<Gwas::TagLineNo>(e), nullptr);
        }
    }
}

TEST(MuldavreMapFile, ReadThroughTheDriverWhenNoNativeMapIsGiven) {
    TestFiles files;
    const std::string genotype = files.write("g.txt", "#Mk S1\nrs1 0\nrs2 1\n");
    const std::string muldavreMap = files.write("mm.txt", "_MarkerNumbers 1 1\n*MapBegin*\n#M Ch3 Ch4\n1 30 40\n");
    // With no native "map" option, the muldavre-map file is read; rs2 is the second column, so it
    // gets Ch4 at 40.
    const Gwas::Data data = readQuietly(Options().set("geno", genotype).set("muldavre-map", muldavreMap));
    EXPECT_EQ(data.genotype->snpLocations().chrs[1], 4);
    EXPECT_EQ(data.genotype->snpLocations().bps[1], 40u);
    // The native map wins; the other is not even opened.
    const std::string map = files.write("m.txt", "rs1 5 50\nrs2 6 60\n");
    // With a native map given, the absent muldavre-map path raises no "Unable to open" error,
    // because that file is not read.
    const Gwas::Data native =
        readQuietly(Options().set("geno", genotype).set("map", map).set("muldavre-map", files.path("absent.txt")));
    EXPECT_EQ(native.genotype->snpLocations().chrs[1], 6);
}

} // namespace
