#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filter/HweExactTest.h"

namespace {

struct HweCase {
    std::uint64_t hets, hom1, hom2;
    double p;
};

// Values computed exactly, in rational arithmetic, by the script beside them.
std::vector<HweCase> referenceCases() {
    std::ifstream in(TEST_DATA_DIR "/hwe/exact_hwe_reference.txt");
    std::vector<HweCase> cases;
    HweCase c;
    while (in >> c.hets >> c.hom1 >> c.hom2 >> c.p) {
        cases.push_back(c);
    }
    return cases;
}

std::string describe(const HweCase& c) {
    return std::to_string(c.hets) + " heterozygotes, " + std::to_string(c.hom1) + " and " + std::to_string(c.hom2) +
           " homozygotes";
}

TEST(CalcHwePValue, AgreesWithTheExactComputation) {
    const std::vector<HweCase> cases = referenceCases();
    ASSERT_FALSE(cases.empty());
    for (const HweCase& c : cases) {
        SCOPED_TRACE(describe(c));
        const double p = Gwas::Filter::calcHwePValue(c.hets, c.hom1, c.hom2);
        if (c.p < 1e-300) {
            // Beyond double range: the walk's tails underflow to 0 as well.
            EXPECT_LT(p, 1e-300);
        } else {
            EXPECT_NEAR(p, c.p, c.p * 1e-9);
        }
    }
}

TEST(CalcHwePValue, WorkedExamplesToSixDigits) {
    const struct {
        std::uint64_t hets, hom1, hom2;
        const char* printed;
    } cases[] = {{0, 5, 5, "0.00136396"}, {2, 4, 4, "0.0751045"}, {40, 50, 10, "0.636756"},
                 {40, 10, 50, "0.636756"},  {0, 0, 9, "1"}};
    for (const auto& c : cases) {
        char printed[32];
        std::snprintf(printed, sizeof printed, "%g", Gwas::Filter::calcHwePValue(c.hets, c.hom1, c.hom2));
        EXPECT_STREQ(printed, c.printed) << c.hets << " " << c.hom1 << " " << c.hom2;
    }
}

TEST(CalcHwePValue, NoCalledGenotypeHasNoPValue) {
    EXPECT_TRUE(std::isnan(Gwas::Filter::calcHwePValue(0, 0, 0)));
}

// The SNPs of one call share their tables and walk side by side; each value
// must be the one computed for the SNP alone, to the last bit, whatever its
// neighbours (larger, smaller, without genotypes).
TEST(CalcHwePValues, GiveEachSnpTheValueItGetsAlone) {
    std::vector<HweCase> cases = referenceCases();
    cases.insert(cases.begin() + 3, HweCase{0, 0, 0, 0.0});
    cases.push_back(HweCase{0, 0, 0, 0.0});
    std::vector<Gwas::Filter::GenotypeCounts> snps;
    for (auto c = cases.rbegin(); c != cases.rend(); ++c) {
        Gwas::Filter::GenotypeCounts snp;
        snp.heterozygotes = c->hets;
        snp.firstHomozygotes = c->hom1;
        snp.secondHomozygotes = c->hom2;
        snps.push_back(snp);
    }
    const std::vector<double> pValues = Gwas::Filter::calcHwePValues(snps);
    ASSERT_EQ(pValues.size(), snps.size());
    for (std::size_t i = 0; i < snps.size(); ++i) {
        const double alone =
            Gwas::Filter::calcHwePValue(snps[i].heterozygotes, snps[i].firstHomozygotes, snps[i].secondHomozygotes);
        if (std::isnan(alone)) {
            EXPECT_TRUE(std::isnan(pValues[i])) << i;
        } else {
            EXPECT_EQ(pValues[i], alone) << i;
        }
    }
}

} // namespace
