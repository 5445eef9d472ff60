/*
 * Checks the quality-control filters over small hand-built genotypes. Each kick method of
 * QualityControl returns the failing SNPs, writeQcResultFile writes their names one per line, and
 * afterwards those SNPs are cleared in the global snpMask. Because snpMask is shared, every test
 * first clears it and resizes it to the genotype's SNP count with every bit set, before
 * constructing QualityControl. The genotypes are built once at namespace scope from per-SNP code
 * strings. In those strings 0 and 2 are the two homozygotes, 1 the heterozygote and 3 missing.
 */
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "GenotypeBuilder.h"
#include "ReaderTestSupport.h"
#include "data/GeneralExceptions.h"
#include "filter/QualityControl.h"
#include "filter/SnpMask.h"

namespace {

using Gwas::Filter::QualityControl;
using Gwas::Filter::writeQcResultFile;
using Gwas::Filter::snpMask;

// SNPs given by name and their codes over the subjects.
boost::shared_ptr<Gwas::Genotype> genotypeOfSnps(const std::vector<std::pair<std::string, std::string>>& snps) {
    std::vector<std::string> names;
    std::vector<std::string> subjects;
    // Transposes per-SNP strings into per-subject rows: character k of each SNP is appended to row
    // k. Every SNP must therefore have as many codes as the first, and the subjects are named s0,
    // s1 and so on.
    std::vector<std::string> rows(snps.front().second.size());
    for (const auto& snp : snps) {
        names.push_back(snp.first);
        for (std::size_t k = 0; k < rows.size(); ++k) {
            rows[k] += snp.second[k];
        }
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        subjects.push_back("s" + std::to_string(k));
    }
    return buildGenotype(names, subjects, rows);
}

// n codes c.
std::string codes(std::size_t n, char c) {
    return std::string(n, c);
}

// Ten subjects.
const boost::shared_ptr<Gwas::Genotype> missingData = genotypeOfSnps({
    {"none", "0000011111"},
    {"one", "3000011111"},
    {"two", "3300012111"},
    {"all", codes(10, '3')},
});

// Twenty subjects.
const boost::shared_ptr<Gwas::Genotype> mafData = genotypeOfSnps({
    {"quarterFirst", codes(10, '0') + codes(10, '1')},  // 30 first alleles, 10 second
    {"quarterSecond", codes(10, '1') + codes(10, '2')}, // 10 first alleles, 30 second
    {"mono", codes(20, '0')},
    {"monoSecond", codes(15, '2') + codes(5, '3')},
    {"half", codes(20, '1')},
    {"allMissing", codes(20, '3')},
    {"oneCalled", codes(19, '3') + "1"},
});

// A hundred subjects: heterozygotes, first and second homozygotes, the rest missing.
std::string hweSnp(std::size_t hets, std::size_t hom1, std::size_t hom2) {
    // Needs hets + hom1 + hom2 to be at most 100; for example, hweSnp(40, 50, 10) gives 50 '0', 40
    // '1', 10 '2' and no '3'.
    return codes(hom1, '0') + codes(hets, '1') + codes(hom2, '2') + codes(100 - hets - hom1 - hom2, '3');
}

// Each name records the p-value that the bound cases below bracket, and the swapped SNP, with its
// homozygote counts exchanged, is expected to fail at the same bounds. allMissing never fails, and
// mono fails only above 1.
const boost::shared_ptr<Gwas::Genotype> hweData = genotypeOfSnps({
    {"p0.00136396", hweSnp(0, 5, 5)},
    {"p0.0751045", hweSnp(2, 4, 4)},
    {"p0.636756", hweSnp(40, 50, 10)},
    {"p0.636756swapped", hweSnp(40, 10, 50)},
    {"mono", hweSnp(0, 60, 0)},
    {"allMissing", hweSnp(0, 0, 0)},
});

enum class Test { missing, maf, hwe };

struct QcCase {
    const char* name;
    // listed is the expected result file and also the expected set of masked SNPs, both in SNP
    // order.
    Test test;
    double bound;
    const char* listed;
};

Gwas::Filter::FailedSnps runTest(QualityControl& qc, Test test, double bound) {
    if (test == Test::missing) {
        return qc.kickByMissing(bound);
    }
    if (test == Test::maf) {
        return qc.kickByMaf(bound);
    }
    return qc.kickByHwe(bound);
}

// In missingData the SNPs none, one, two and all miss 0, 1, 2 and 10 of ten codes. In mafData
// quarterFirst has 30 first and 10 second alleles, so its MAF is 10/40 = 0.25.
const Gwas::Genotype& dataOf(Test test) {
    return test == Test::missing ? *missingData : test == Test::maf ? *mafData : *hweData;
}

std::string resultFileOf(Test test) {
    // The file name is qc plus the test's suffix, so each test kind writes a file of its own.
    return std::string("qc") + (test == Test::missing ? Gwas::Filter::missingResultSuffix
                                : test == Test::maf   ? Gwas::Filter::mafResultSuffix
                                                      : Gwas::Filter::hweResultSuffix);
}

// Names of the SNPs whose snpMask bit is cleared, in SNP order and in the result file's format.
std::string maskedOut(const Gwas::Genotype& genotype) {
    std::string names;
    for (unsigned int i = 0; i < genotype.numSnps(); ++i) {
        if (!snpMask[i]) {
            names += genotype.snpName(i) + "\n";
        }
    }
    return names;
}

class QcBounds : public testing::TestWithParam<QcCase> {};

TEST_P(QcBounds, ListAndKickTheSnpsThatFail) {
    const QcCase& c = GetParam();
    const Gwas::Genotype& genotype = dataOf(c.test);
    snpMask.clear();
    snpMask.resize(genotype.numSnps(), true);
    TestFiles dir;
    QualityControl qc(genotype);
    // For MissingAtOneInTen the rates 0, 0.1, 0.2 and 1 are compared strictly with 0.1, so only
    // two and all are listed. For MafAtAQuarter, quarterFirst's MAF of 0.25 is not below 0.25, but
    // it is below 0.2500001.
    writeQcResultFile(genotype, runTest(qc, c.test, c.bound), dir.path(resultFileOf(c.test)));
    EXPECT_EQ(dir.read(resultFileOf(c.test)), c.listed);
    EXPECT_EQ(maskedOut(genotype), c.listed);
}

// Comparisons are strict; a statistic that is not a number never fails.
INSTANTIATE_TEST_SUITE_P(
    Bounds, QcBounds,
    testing::Values(QcCase{"MissingAtOneInTen", Test::missing, 0.1, "two\nall\n"},
                    QcCase{"MissingJustBelowOneInTen", Test::missing, 0.0999, "one\ntwo\nall\n"},
                    QcCase{"MissingZero", Test::missing, 0, "one\ntwo\nall\n"},
                    QcCase{"MissingAtTwoInTen", Test::missing, 0.2, "all\n"},
                    QcCase{"MissingJustBelowOne", Test::missing, 0.9999, "all\n"},
                    QcCase{"MissingOne", Test::missing, 1, ""},
                    QcCase{"MafAtAQuarter", Test::maf, 0.25, "mono\nmonoSecond\n"},
                    QcCase{"MafJustAboveAQuarter", Test::maf, 0.2500001,
                           "quarterFirst\nquarterSecond\nmono\nmonoSecond\n"},
                    QcCase{"MafTiny", Test::maf, 1e-12, "mono\nmonoSecond\n"},
                    QcCase{"MafZero", Test::maf, 0, ""},
                    QcCase{"MafAtAHalf", Test::maf, 0.5, "quarterFirst\nquarterSecond\nmono\nmonoSecond\n"},
                    QcCase{"MafAboveAHalf", Test::maf, 0.6,
                           "quarterFirst\nquarterSecond\nmono\nmonoSecond\nhalf\noneCalled\n"},
                    QcCase{"HweBelowTheSmallest", Test::hwe, 0.00136, ""},
                    QcCase{"HweAboveTheSmallest", Test::hwe, 0.00137, "p0.00136396\n"},
                    QcCase{"HweBelowTheSecond", Test::hwe, 0.0751, "p0.00136396\n"},
                    QcCase{"HweAboveTheSecond", Test::hwe, 0.0752, "p0.00136396\np0.0751045\n"},
                    QcCase{"HweBelowTheThird", Test::hwe, 0.6367, "p0.00136396\np0.0751045\n"},
                    QcCase{"HweAboveTheThird", Test::hwe, 0.6368,
                           "p0.00136396\np0.0751045\np0.636756\np0.636756swapped\n"},
                    QcCase{"HweOne", Test::hwe, 1, "p0.00136396\np0.0751045\np0.636756\np0.636756swapped\n"},
                    QcCase{"HweAboveOne", Test::hwe, 1.5,
                           "p0.00136396\np0.0751045\np0.636756\np0.636756swapped\nmono\n"}),
    [](const testing::TestParamInfo<QcCase>& row) { return row.param.name; });

// A SNP whose bit is already cleared, by a list or an earlier kick, is still written when it
// fails, and the final mask is the union. At bound 0.3 quarterFirst is listed again, while half,
// with MAF 0.5, stays masked only by the list. At bound 0.5 only allMissing (rate 1) and oneCalled
// (19/20) fail.
TEST(QualityControl, ListsAFailingSnpThatAListOrAnEarlierTestKicked) {
    snpMask.clear();
    snpMask.resize(mafData->numSnps(), true);
    snpMask.reset(0); // quarterFirst, kicked by a list
    snpMask.reset(4); // half, kicked by a list
    TestFiles dir;
    QualityControl qc(*mafData);
    writeQcResultFile(*mafData, qc.kickByMaf(0.3), dir.path("qc.MAF.txt"));
    writeQcResultFile(*mafData, qc.kickByMissing(0.5), dir.path("qc.Missing.txt"));
    EXPECT_EQ(dir.read("qc.MAF.txt"), "quarterFirst\nquarterSecond\nmono\nmonoSecond\n");
    EXPECT_EQ(dir.read("qc.Missing.txt"), "allMissing\noneCalled\n");
    EXPECT_EQ(maskedOut(*mafData), "quarterFirst\nquarterSecond\nmono\nmonoSecond\nhalf\nallMissing\noneCalled\n");
}

// A run in which nothing fails still truncates an existing result file to empty and leaves every
// bit set. A bound of 1 lets even the all-missing SNP's rate of 1 pass.
TEST(QualityControl, EmptiesAnExistingResultFileWhenNothingFails) {
    snpMask.clear();
    snpMask.resize(missingData->numSnps(), true);
    TestFiles dir;
    dir.write("qc.Missing.txt", "old\ncontent\n");
    QualityControl qc(*missingData);
    writeQcResultFile(*missingData, qc.kickByMissing(1), dir.path("qc.Missing.txt"));
    EXPECT_TRUE(dir.exists("qc.Missing.txt"));
    EXPECT_EQ(dir.read("qc.Missing.txt"), "");
    EXPECT_EQ(snpMask.count(), missingData->numSnps());
}

TEST(QualityControl, RefusesAResultFileInADirectoryThatDoesNotExist) {
    snpMask.clear();
    snpMask.resize(hweData->numSnps(), true);
    TestFiles dir;
    const std::string fileName = dir.path("absent/qc.HWE.txt");
    QualityControl qc(*hweData);
    try {
        // A directory that does not exist makes the file impossible to create, and the message is
        // compared word for word.
        writeQcResultFile(*hweData, qc.kickByHwe(0.05), fileName);
        FAIL() << "no exception";
    } catch (const Gwas::FileNotCreatedException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unalbe to create the quality control result file '" + fileName + "' to write.");
    }
}

TEST(QualityControl, AWriteThatFailsIsAnError) {
    snpMask.clear();
    snpMask.resize(missingData->numSnps(), true);
    TestFiles dir;
    // A link to /dev/full lets the open succeed while every write fails with no space left. Bound
    // 0 makes one, two and all fail, so there are names to write.
    ASSERT_EQ(::symlink("/dev/full", dir.path("qc.Missing.txt").c_str()), 0);
    QualityControl qc(*missingData);
    try {
        writeQcResultFile(*missingData, qc.kickByMissing(0), dir.path("qc.Missing.txt"));
        FAIL() << "no exception";
    } catch (const Gwas::FileNotWrittenException& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write the quality control result file '" + dir.path("qc") +
                                             ".Missing.txt' completely.");
    }
}

} // namespace
