/*
 * Checks readInputData end to end through readQuietly. Phenotype values must be put into the
 * genotype's subject order. Phenotype errors must be raised before the genotype is read. The
 * console progress lines must match a fixed text once the elapsed minutes are masked. The last
 * test calls printReadingProgress directly, with cout redirected, to check both minute notations.
 */
#include <iostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ReaderTestSupport.h"
#include "data/ReadInputData.h"
#include "data/ReadInputDataInternal.h"

namespace {

// The console with every figure of elapsed minutes replaced by '#'.
std::string maskMinutes(const std::string& console) {
    const std::string unit = " minute";
    std::string masked;
    std::size_t pos = 0;
    // Each number before " minute" is cut from just after the last space ahead of it and replaced
    // by #, so "Elapsed 0.0166667 minute(s)" becomes "Elapsed # minute(s)".
    for (std::size_t end; (end = console.find(unit, pos)) != std::string::npos; pos = end + unit.size()) {
        const std::size_t start = console.rfind(' ', end - 1) + 1;
        masked += console.substr(pos, start - pos) + "#" + unit;
    }
    return masked + console.substr(pos);
}

TEST(ReadInputData, PutsThePhenotypesIntoTheGenotypeSubjectOrder) {
    TestFiles files;
    Options options;
    options.set("geno", files.write("g.txt", "#Mk S1 S2 S3\nrs1 0 1 2\nrs2 2 1 0\n"));
    // The file lists S3, S1, S2 while the genotype has S1, S2, S3, and row p of the table is the
    // p-th phenotype, the covariate first. S1's missing t takes the lower value 1 of the tie
    // between 1 and 2, and S3's missing q takes 0.5 of the tie between 0.5 and 1.5.
    options.set("pheno", files.write("p.txt", "ID #c t q\nS3 30 1 .\nS1 10 . 0.5\nS2 20 2 1.5\n"));
    std::string console;
    const Gwas::Data data = readQuietly(options, console);
    ASSERT_EQ(data.phenotypes.size(), 3u);
    EXPECT_EQ(data.numCovariates, 1u);
    const float expected[3][3] = {{10, 20, 30}, {1, 2, 1}, {0.5f, 1.5f, 0.5f}};
    const bool missing[3][3] = {{false, false, false}, {true, false, false}, {false, false, true}};
    for (std::size_t p = 0; p < 3; ++p) {
        const Gwas::Phenotype& phenotype = *data.phenotypes[p];
        EXPECT_EQ(phenotype.subjects(), data.genotype->subjects());
        for (unsigned int k = 0; k < 3; ++k) {
            EXPECT_EQ(phenotype.values()[k], expected[p][k]) << phenotype.name() << " " << k;
            EXPECT_EQ(phenotype.missing()[k], missing[p][k]) << phenotype.name() << " " << k;
        }
    }
    EXPECT_EQ(maskMinutes(console), "Reading data...\n"
                                    "Reading data: 50% Completed, Time Elapsed # minute(s)\n"
                                    "Reading data: 100% Completed, Time Elapsed # minute(s)\n"
                                    "Complete reading data, # minute(s) elapsed\n");
}

// Names whose sorted order is neither the genotype's nor the phenotype file's.
TEST(ReadInputData, PutsThePhenotypesIntoAGenotypeSubjectOrderThatIsNotSorted) {
    TestFiles files;
    const Gwas::Data data = readQuietly(Options()
                                            .set("geno", files.write("g.txt", "#Mk S10 S9 S1\nrs1 0 1 2\n"))
                                            .set("pheno", files.write("p.txt", "ID q\nS9 9\nS1 1\nS10 10\n")));
    ASSERT_EQ(data.phenotypes.size(), 1u);
    // Values follow the genotype order S10, S9, S1, not the file order and not a sorted order.
    const float expected[3] = {10, 9, 1};
    for (unsigned int k = 0; k < 3; ++k) {
        EXPECT_EQ(data.phenotypes[0]->values()[k], expected[k]) << k;
    }
}

TEST(ReadInputData, AGenotypeAloneHasNoPhenotypes) {
    TestFiles files;
    const Gwas::Data data = readQuietly(Options().set("geno", files.write("g.txt", "#Ind rs1\nS1 0\n")));
    EXPECT_TRUE(data.phenotypes.empty());
    EXPECT_EQ(data.numCovariates, 0u);
    EXPECT_EQ(data.genotype->numSubjects(), 1u);
}

TEST(ReadInputData, ReadsThePhenotypesBeforeTheGenotype) {
    TestFiles files;
    const std::string phenotype = files.write("p.txt", "ID t\nS1 x\n");
    // With a phenotype file alone the read fails for lack of a genotype. With a bad value and a
    // missing genotype file, the phenotype error is the one reported, so phenotypes are read
    // first.
    EXPECT_EQ(readingError(Options().set("pheno", files.write("q.txt", "ID t\nS1 1\n"))), "No genotype data is read.");
    EXPECT_EQ(readingError(Options().set("pheno", phenotype).set("geno", files.path("absent.txt"))),
              "An error is detected when the program reads to line 2 of the phenotype file '" + phenotype +
                  "': 'x' is not a valid phenotype value. Please make sure that every phenotype value is an integer "
                  "or a floating point number. Missing values should be denoted by ., ?, - or N/A.");
}

TEST(ReadInputData, ProgressMinutesInEitherNotation) {
    std::ostringstream console;
    std::streambuf* const saved = std::cout.rdbuf(console.rdbuf());
    const std::ios_base::fmtflags flags = std::cout.flags();
    // Only the fixed call runs at precision 2, giving 1/60 minute as 0.02. The flags and precision
    // are restored before the default-notation calls, which print six significant digits,
    // 0.0166667.
    const std::streamsize precision = std::cout.precision(2);
    DataInternal::printReadingProgress(7, 1.0, Gwas::MinutesNotation::fixed);
    std::cout.flags(flags);
    std::cout.precision(precision);
    DataInternal::printReadingProgress(100, 1.0, Gwas::MinutesNotation::streamDefault);
    DataInternal::printReadingProgress(100, 0.0, Gwas::MinutesNotation::streamDefault);
    std::cout.rdbuf(saved);
    EXPECT_EQ(console.str(), "Reading data: 7% Completed, Time Elapsed 0.02 minute(s)\n"
                             "Reading data: 100% Completed, Time Elapsed 0.0166667 minute(s)\n"
                             "Reading data: 100% Completed, Time Elapsed 0 minute(s)\n");
}

} // namespace
