/*
 * Runs the exhaustive and the seeded generator over small cases, draining each through next, and
 * compares the combinations it produces, in order, and its count with tabled values. In the tabled
 * partial cases, the count is the sum over seeds of C(numSnps - seed size, dim - seed size). The
 * generator produces each combination at most once, so the count and the number produced can
 * differ.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analysis/combinations/CombinationGeneratorExhaustive.h"
#include "analysis/combinations/CombinationGeneratorPartial.h"

using Gwas::Vorq::CombinationGenerator;
using Gwas::Vorq::CombinationGeneratorExhaustive;
using Gwas::Vorq::CombinationGeneratorPartial;
using Gwas::Vorq::SnpCombination;

namespace {

typedef std::vector<std::vector<std::uint32_t>> Combinations;

// After each true next, copies dim SNP indexes starting at combination(), giving one row per
// combination produced.
Combinations drain(CombinationGenerator& generator) {
    Combinations produced;
    while (generator.next()) {
        produced.emplace_back(generator.combination(), generator.combination() + generator.dim());
    }
    // An exhausted generator stays exhausted.
    EXPECT_FALSE(generator.next());
    EXPECT_FALSE(generator.next());
    return produced;
}

struct GeneratorCase {
    const char* name;
    bool partial;
    // Only the partial generator is built from seeds; exhaustive cases leave the list empty.
    std::vector<SnpCombination> seeds;
    std::uint32_t dim;
    std::uint32_t numSnps;
    Combinations expected;
    double expectedCount;
};

// Lets gtest show a failing case by its name instead of dumping the struct.
void PrintTo(const GeneratorCase& c, std::ostream* os) {
    *os << c.name;
}

class CombinationGeneratorTest : public ::testing::TestWithParam<GeneratorCase> {};

TEST_P(CombinationGeneratorTest, ProducesTheCombinationsInOrderAndCountsThem) {
    const GeneratorCase& c = GetParam();
    std::unique_ptr<CombinationGenerator> generator;
    if (c.partial) {
        generator.reset(new CombinationGeneratorPartial(c.seeds, c.dim, c.numSnps));
    } else {
        generator.reset(new CombinationGeneratorExhaustive(c.dim, c.numSnps));
    }
    EXPECT_EQ(generator->dim(), c.dim);
    // Compared exactly, because these counts are whole numbers well within a double's exact range.
    EXPECT_EQ(generator->count(), c.expectedCount);
    EXPECT_EQ(drain(*generator), c.expected);
}

// The lambda turns each case's name into the last part of its test name, e.g.
// Cases/CombinationGeneratorTest.ProducesTheCombinationsInOrderAndCountsThem/PairsOfFour.
INSTANTIATE_TEST_SUITE_P(
    Cases, CombinationGeneratorTest,
    ::testing::Values(
        GeneratorCase{"PairsOfFour", false, {}, 2, 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}, 6},
        GeneratorCase{"Singles", false, {}, 1, 3, {{0}, {1}, {2}}, 3},
        GeneratorCase{"AllSnps", false, {}, 3, 3, {{0, 1, 2}}, 1},
        GeneratorCase{"TriplesOfFive",
                      false,
                      {},
                      3,
                      5,
                      {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}, {0, 2, 3}, {0, 2, 4}, {0, 3, 4}, {1, 2, 3}, {1, 2, 4},
                       {1, 3, 4}, {2, 3, 4}},
                      10},
        // A combination holding both seeds comes only from the first one,
        // although the count takes it once per seed.
        GeneratorCase{"SeedsOneThenTwo", true, {{1}, {2}}, 2, 4, {{0, 1}, {1, 2}, {1, 3}, {0, 2}, {2, 3}}, 6},
        // A seed of the scanned dimension is one combination, also in the
        // progress total; a larger seed yields nothing.
        GeneratorCase{"SeedOfTheDimensionAndALargerOne", true, {{0, 3}, {0, 3, 5}}, 2, 6, {{0, 3}}, 1},
        GeneratorCase{"OnlySeedsOfTheDimension", true, {{2, 3}, {0, 1}, {2, 3}}, 2, 4, {{2, 3}, {0, 1}}, 3},
        GeneratorCase{"NoSeeds", true, {}, 2, 4, {}, 0},
        GeneratorCase{"SeedListedTwice", true, {{1}, {1}}, 2, 3, {{0, 1}, {1, 2}}, 4},
        GeneratorCase{"PairSeedInTriples", true, {{0, 2}}, 3, 5, {{0, 1, 2}, {0, 2, 3}, {0, 2, 4}}, 3},
        GeneratorCase{"SingleSeedsInTriples",
                      true,
                      {{3}, {0}},
                      3,
                      4,
                      {{0, 1, 3}, {0, 2, 3}, {1, 2, 3}, {0, 1, 2}},
                      6},
        GeneratorCase{"SeedsOfDimensionOne", true, {{2}, {2, 3}, {0}}, 1, 4, {{2}, {0}}, 2}),
    [](const ::testing::TestParamInfo<GeneratorCase>& row) { return std::string(row.param.name); });

TEST(CombinationGeneratorCount, IsTheBinomialCoefficientOfTheScan) {
    // 2000 * 1999 / 2 = 1999000 pairs, and 200 * 199 * 198 / 6 = 1313400 triples.
    EXPECT_EQ(CombinationGeneratorExhaustive(2, 2000).count(), 1999000.0);
    EXPECT_EQ(CombinationGeneratorExhaustive(3, 200).count(), 1313400.0);
    // Seed {5} leaves C(99, 2) = 4851 pairs that complete a triple, and seed {7, 9} leaves 98
    // single SNPs.
    EXPECT_EQ(CombinationGeneratorPartial({{5}, {7, 9}}, 3, 100).count(), 4851.0 + 98.0);
}

} // namespace
