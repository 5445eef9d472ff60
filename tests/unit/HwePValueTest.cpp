/*
 * Checks the Hardy-Weinberg exact test in three ways. calcHwePValue is compared against exact
 * values read from a reference file, against printed worked examples, and on the case with no
 * genotypes. The batch calcHwePValues must then match, bit for bit, both a reference walk over one
 * table at a time and each SNP's own single-call value, whatever other SNPs share the call. The
 * reference file must exist, since an unreadable file yields no cases.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filter/HweExactTest.h"

namespace {

// One line of the reference file: the three genotype counts and the exact p-value.
struct HweCase {
    std::uint64_t hets, hom1, hom2;
    double p;
};

// Values computed exactly, in rational arithmetic, by the script beside them.
std::vector<HweCase> referenceCases() {
    // TEST_DATA_DIR is joined to the path by literal concatenation; a missing file gives an empty
    // stream, so the vector comes back empty and no error is raised here.
    std::ifstream in(TEST_DATA_DIR "/hwe/exact_hwe_reference.txt");
    std::vector<HweCase> cases;
    HweCase c;
    // Reading stops at the first line that fails to parse, so a malformed line silently drops
    // every case after it.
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
            // The tolerance is relative: for a reference p of 0.5 the result may differ by at most
            // 5e-10.
            EXPECT_NEAR(p, c.p, c.p * 1e-9);
        }
    }
}

TEST(CalcHwePValue, WorkedExamplesToSixDigits) {
    // The third and fourth rows swap the homozygote counts and must print alike; the last, with no
    // heterozygotes and one homozygote class, must print 1.
    const struct {
        std::uint64_t hets, hom1, hom2;
        const char* printed;
    } cases[] = {{0, 5, 5, "0.00136396"}, {2, 4, 4, "0.0751045"}, {40, 50, 10, "0.636756"},
                 {40, 10, 50, "0.636756"},  {0, 0, 9, "1"}};
    for (const auto& c : cases) {
        char printed[32];
        // %g prints six significant digits, so the comparison holds only to that precision.
        std::snprintf(printed, sizeof printed, "%g", Gwas::Filter::calcHwePValue(c.hets, c.hom1, c.hom2));
        EXPECT_STREQ(printed, c.printed) << c.hets << " " << c.hom1 << " " << c.hom2;
    }
}

TEST(CalcHwePValue, NoCalledGenotypeHasNoPValue) {
    EXPECT_TRUE(std::isnan(Gwas::Filter::calcHwePValue(0, 0, 0)));
}

// The walk as published, one table at a time and one step after the other,
// with a work array of every heterozygote count: what the side-by-side
// walks must reproduce bit for bit.
double publishedWalkPValue(std::uint64_t hets, std::uint64_t hom1, std::uint64_t hom2) {
    // Only the smaller homozygote count matters for the rare allele, so the homozygotes' order
    // does not change the result.
    const std::uint64_t homr = std::min(hom1, hom2);
    const std::uint64_t homc = std::max(hom1, hom2);
    const std::uint64_t rare = 2 * homr + hets;
    const std::uint64_t genotypes = hets + homc + homr;
    std::vector<double> probabilities(rare + 1, 0.0);
    // The heterozygote count expected under equilibrium, rounded down, then raised by one if its
    // parity differs from the rare copies'. For 2, 4, 4: rare = 10, genotypes = 10, mid = 10*10/20
    // = 5, odd against even 10, so mid = 6.
    std::uint64_t mid = rare * (2 * genotypes - rare) / (2 * genotypes);
    if ((mid ^ rare) & 1) {
        ++mid;
    }
    // The walk starts from an unnormalised 1 at mid. Heterozygote counts of the wrong parity stay
    // 0 throughout.
    probabilities[mid] = 1.0;
    double sum = 1.0;
    double curHets = static_cast<double>(mid);
    double curHomr = static_cast<double>((rare - mid) / 2);
    double curHomc = static_cast<double>(genotypes) - curHets - curHomr;
    // The k > 1 bound keeps k - 2 from wrapping below zero in unsigned arithmetic.
    for (std::uint64_t k = mid; k > 1; k -= 2) {
        probabilities[k - 2] = probabilities[k] * curHets * (curHets - 1.0) / (4.0 * (curHomr + 1.0) * (curHomc + 1.0));
        sum += probabilities[k - 2];
        curHets -= 2.0;
        curHomr += 1.0;
        curHomc += 1.0;
    }
    curHets = static_cast<double>(mid);
    curHomr = static_cast<double>((rare - mid) / 2);
    curHomc = static_cast<double>(genotypes) - curHets - curHomr;
    for (std::uint64_t k = mid; k + 2 <= rare; k += 2) {
        probabilities[k + 2] = probabilities[k] * 4.0 * curHomr * curHomc / ((curHets + 2.0) * (curHets + 1.0));
        sum += probabilities[k + 2];
        curHets += 2.0;
        curHomr -= 1.0;
        curHomc -= 1.0;
    }
    // The p-value sums every table no more likely than the observed one. Zero entries of the wrong
    // parity also qualify but add nothing.
    for (double& probability : probabilities) {
        probability /= sum;
    }
    double p = 0.0;
    for (const double probability : probabilities) {
        if (probability <= probabilities[hets]) {
            p += probability;
        }
    }
    // Rounding can push the sum slightly past 1, so it is capped.
    return std::min(p, 1.0);
}

// The raw bit pattern is compared so that every bit must match.
std::uint64_t bitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// SNPs of every shape side by side: few and many called genotypes, rare
// alleles absent, single and common, repeated counts, odd and even copies.
TEST(CalcHwePValues, EachTheBitsOfThePublishedWalk) {
    std::mt19937 random(15);
    std::vector<Gwas::Filter::GenotypeCounts> snps;
    // Sizes from 1 up to 9000 give few and many genotypes. Every seventh SNP is pushed twice, and
    // the shuffle mixes sizes within one call.
    for (const std::uint64_t genotypes : {1u, 2u, 3u, 7u, 40u, 333u, 2000u, 2001u, 9000u}) {
        for (int i = 0; i < 120; ++i) {
            std::uniform_int_distribution<std::uint64_t> share(0, genotypes);
            Gwas::Filter::GenotypeCounts snp;
            snp.heterozygotes = share(random);
            // Bounding the first homozygote draw by what the heterozygotes leave keeps the three
            // counts summing to genotypes.
            snp.firstHomozygotes = std::uniform_int_distribution<std::uint64_t>(0, genotypes - snp.heterozygotes)(random);
            snp.secondHomozygotes = genotypes - snp.heterozygotes - snp.firstHomozygotes;
            snps.push_back(snp);
            if (i % 7 == 0) {
                snps.push_back(snp);
            }
        }
    }
    std::shuffle(snps.begin(), snps.end(), random);
    const std::vector<double> pValues = Gwas::Filter::calcHwePValues(snps);
    ASSERT_EQ(pValues.size(), snps.size());
    for (std::size_t i = 0; i < snps.size(); ++i) {
        const Gwas::Filter::GenotypeCounts& snp = snps[i];
        EXPECT_EQ(bitsOf(pValues[i]),
                  bitsOf(publishedWalkPValue(snp.heterozygotes, snp.firstHomozygotes, snp.secondHomozygotes)))
            << snp.heterozygotes << " " << snp.firstHomozygotes << " " << snp.secondHomozygotes;
    }
}

// The SNPs of one call share their tables and walk side by side; each value
// must be the one computed for the SNP alone, to the last bit, whatever its
// neighbours (larger, smaller, without genotypes).
TEST(CalcHwePValues, GiveEachSnpTheValueItGetsAlone) {
    std::vector<HweCase> cases = referenceCases();
    // Two SNPs with no genotypes, whose p is NaN, go in the middle and at the end. The list is
    // then reversed, so the batch order differs from the file's.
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
        // NaN never compares equal to itself, so empty SNPs are checked with isnan rather than
        // EXPECT_EQ.
        if (std::isnan(alone)) {
            EXPECT_TRUE(std::isnan(pValues[i])) << i;
        } else {
            EXPECT_EQ(pValues[i], alone) << i;
        }
    }
}

} // namespace
