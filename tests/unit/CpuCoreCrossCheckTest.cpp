// The CPU core against the plain reference implementation of the rules, on
// random data with an injected subject order and a fixed generator seed: the
// training values, the CVCs, the testing accuracies and the P values must be
// the same to the last bit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ReferenceCore.h"
#include "ScanTestData.h"
#include "analysis/combinations/CombinationGeneratorExhaustive.h"
#include "analysis/core/HostRandom.h"
#include "analysis/cpu/CandidateTester.h"
#include "analysis/cpu/CombinationGroup.h"
#include "analysis/cpu/CombinationTrainer.h"
#include "analysis/cpu/LaneTrainer.h"
#include "analysis/cpu/PackedSubjectOrder.h"
#include "analysis/cpu/RegularVorqCoreCpu.h"
#include "analysis/cpu/SubjectOrderedGenotype.h"

using Gwas::Vorq::CvcMap;
using Gwas::Vorq::SnpCombination;

namespace {

enum class ScoreKind {
    // Spread values of both signs, some exactly 0.
    Spread,
    // A 0/1 trait minus its mean: few distinct values, so many ties.
    CenteredBinary,
    // No negative mass anywhere: the ratio is never consulted.
    NonNegative,
    // Scores of a few 1e-7, so that cell sums fall on both sides of the
    // 1e-6 thresholds, which are compared in double precision.
    NearThreshold,
};

struct CrossCheckCase {
    const char* name;
    std::uint64_t seed;
    std::uint32_t numSnps;
    std::uint32_t numSubjects;
    std::uint32_t numPartitions;
    std::uint32_t dim;
    std::uint32_t numSelEachTrain;
    bool isPairwise;
    std::uint32_t shortestSnpDist;
    std::uint32_t missingPercent;
    ScoreKind scores;
    std::uint32_t numPermutations;
};

void PrintTo(const CrossCheckCase& c, std::ostream* os) {
    *os << c.name;
}

std::uint32_t bitsOf(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

std::vector<float> randomScores(TestRandom& random, std::uint32_t count, ScoreKind kind) {
    std::vector<float> scores(count);
    float sum = 0.0f;
    for (float& score : scores) {
        switch (kind) {
        case ScoreKind::Spread:
            score = random.next(8) == 0 ? 0.0f : (static_cast<float>(random.next(2001)) - 1000.0f) / 997.0f;
            break;
        case ScoreKind::CenteredBinary:
            score = static_cast<float>(random.next(2));
            sum += score;
            break;
        case ScoreKind::NonNegative:
            score = static_cast<float>(random.next(50)) / 7.0f;
            break;
        case ScoreKind::NearThreshold:
            score = (static_cast<float>(random.next(9)) - 4.0f) * 2.5e-7f;
            break;
        }
    }
    if (kind == ScoreKind::CenteredBinary) {
        const float mean = sum / static_cast<float>(count);
        for (float& score : scores) {
            score -= mean;
        }
    }
    return scores;
}

struct RandomScan {
    RandomScan(const CrossCheckCase& c, TestRandom& random) {
        const RandomGenotypeInputs inputs(random, c.numSnps, c.numSubjects, c.missingPercent);
        data.reset(new ScanTestData(inputs.codes, randomScores(random, c.numSubjects, c.scores), inputs.chrs, inputs.bps));
        std::vector<unsigned int> order(c.numSubjects);
        for (std::uint32_t i = 0; i < c.numSubjects; ++i) {
            order[i] = i;
        }
        for (std::uint32_t i = c.numSubjects; i > 1; --i) {
            std::swap(order[i - 1], order[random.next(i)]);
        }
        bundle = data->bundle(order);
    }

    std::unique_ptr<ScanTestData> data;
    boost::shared_ptr<Gwas::Vorq::ComputeCoreData> bundle;
};

class CpuCoreCrossCheckTest : public ::testing::TestWithParam<CrossCheckCase> {
protected:
    CpuCoreCrossCheckTest()
        : c(GetParam()), random(c.seed), scan(c, random),
          genotype(*scan.data->genotype, scan.bundle->shuffleMap, c.numSubjects) {}

    const CrossCheckCase& c;
    TestRandom random;
    RandomScan scan;
    const Gwas::Vorq::SubjectOrderedGenotype genotype;
};

// Combinations are summed in groups that share their first dim - 1 SNPs, as
// training gathers them; each must get the values of a pass of its own.
template <class Trainer>
void expectTrainingValuesOfTheReference(const CrossCheckCase& c, const RandomScan& scan, Trainer& trainer) {
    Gwas::Vorq::CombinationGroup group(c.dim, Trainer::maxGroup);
    Gwas::Vorq::CombinationGeneratorExhaustive generator(c.dim, c.numSnps);
    bool more = true;
    while (more) {
        more = generator.next();
        if (more && group.accepts(generator.combination())) {
            group.add(generator.combination());
            continue;
        }
        trainer.sumScores(group.combinations(), group.size());
        for (std::size_t k = 0; k < group.size(); ++k) {
            const SnpCombination combination(group.combination(k), group.combination(k) + c.dim);
            const float* values = trainer.trainingValues(k);
            const std::vector<float> expected =
                ReferenceCore::trainingValues(*scan.bundle, combination, c.numPartitions);
            for (std::uint32_t p = 0; p < c.numPartitions; ++p) {
                ASSERT_EQ(bitsOf(values[p]), bitsOf(expected[p])) << "training set " << p;
            }
        }
        group.clear();
        if (more) {
            group.add(generator.combination());
        }
    }
}

TEST_P(CpuCoreCrossCheckTest, TrainingValuesEqualTheReference) {
    Gwas::Vorq::CombinationTrainer trainer(*scan.bundle, genotype, c.numPartitions, c.dim);
    expectTrainingValuesOfTheReference(c, scan, trainer);
}

TEST_P(CpuCoreCrossCheckTest, SixteenLaneTrainingValuesEqualTheReference) {
    if (!Gwas::Vorq::LaneTrainer::usable(c.numPartitions, c.dim)) {
        GTEST_SKIP() << "no 16-lane training on this processor for these tables";
    }
    Gwas::Vorq::LaneTrainer trainer(*scan.bundle, c.numPartitions, c.dim);
    expectTrainingValuesOfTheReference(c, scan, trainer);
}

TEST_P(CpuCoreCrossCheckTest, TestingAccuraciesEqualTheReference) {
    const Gwas::Vorq::PackedSubjectOrder packed(*scan.data->genotype, scan.bundle->shuffleMap, c.numSubjects);
    Gwas::Vorq::CombinationGeneratorExhaustive generator(c.dim, c.numSnps);
    while (generator.next()) {
        const SnpCombination combination(generator.combination(), generator.combination() + c.dim);
        Gwas::Vorq::CandidateTester tester(*scan.bundle, packed, c.numPartitions, combination);
        std::vector<float> scores = randomScores(random, c.numSubjects, c.scores);
        ASSERT_EQ(bitsOf(tester.testAccuracy(scores.data())),
                  bitsOf(ReferenceCore::testAccuracy(*scan.bundle, scores.data(), combination, c.numPartitions)));
    }
}

TEST_P(CpuCoreCrossCheckTest, CvcsAccuraciesAndPValuesEqualTheReference) {
    Gwas::Vorq::RegularVorqCoreCpu core;
    core.data_ = scan.bundle;
    core.numPartitions_ = c.numPartitions;
    core.numSelEachTrain_ = c.numSelEachTrain;
    core.numPermutations_ = c.numPermutations;
    core.isPairwise_ = c.isPairwise;
    core.shortestSnpDist_ = c.shortestSnpDist;
    const ReferenceCore::Settings settings{c.numPartitions, c.numSelEachTrain, c.numPermutations, c.isPairwise,
                                           c.shortestSnpDist};

    Gwas::Vorq::CombinationGeneratorExhaustive coreGenerator(c.dim, c.numSnps);
    Gwas::Vorq::CombinationGeneratorExhaustive referenceGenerator(c.dim, c.numSnps);
    const CvcMap cvcs = core.train(coreGenerator);
    ASSERT_EQ(cvcs, ReferenceCore::train(*scan.bundle, referenceGenerator, settings));

    std::vector<SnpCombination> candidates;
    for (const CvcMap::value_type& entry : cvcs) {
        candidates.push_back(entry.first);
    }
    ASSERT_FALSE(candidates.empty());
    Gwas::Vorq::hostRandom.reseed(static_cast<std::uint32_t>(c.seed));
    const std::vector<Gwas::Vorq::TestResult> results = core.test(candidates);
    std::srand(static_cast<unsigned int>(c.seed));
    const std::vector<Gwas::Vorq::TestResult> expected = ReferenceCore::test(*scan.bundle, candidates, settings);
    ASSERT_EQ(results.size(), expected.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(bitsOf(results[i].testAccuracy), bitsOf(expected[i].testAccuracy)) << "candidate " << i;
        EXPECT_EQ(results[i].pValue, expected[i].pValue) << "candidate " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CpuCoreCrossCheckTest,
    ::testing::Values(
        CrossCheckCase{"Singles", 11, 12, 40, 10, 1, 1, false, 0, 5, ScoreKind::Spread, 40},
        CrossCheckCase{"PairsFewSubjects", 12, 9, 25, 10, 2, 1, false, 0, 10, ScoreKind::Spread, 30},
        CrossCheckCase{"PairsBinaryTies", 13, 10, 48, 5, 2, 1, false, 0, 8, ScoreKind::CenteredBinary, 30},
        CrossCheckCase{"PairsSelectThree", 14, 10, 60, 4, 2, 3, false, 0, 5, ScoreKind::CenteredBinary, 25},
        CrossCheckCase{"PairsTwoPartitions", 15, 8, 30, 2, 2, 2, false, 0, 0, ScoreKind::Spread, 25},
        CrossCheckCase{"PairsPairwise", 16, 9, 36, 3, 2, 2, true, 0, 6, ScoreKind::CenteredBinary, 40},
        CrossCheckCase{"PairsDistance", 17, 12, 40, 5, 2, 2, false, 900, 5, ScoreKind::Spread, 20},
        CrossCheckCase{"TriplesManyMissing", 18, 8, 50, 5, 3, 2, false, 0, 25, ScoreKind::Spread, 20},
        CrossCheckCase{"TriplesPairwise", 19, 7, 44, 4, 3, 1, true, 0, 5, ScoreKind::CenteredBinary, 20},
        CrossCheckCase{"TriplesDistanceSelectFour", 20, 9, 36, 6, 3, 4, false, 1500, 10,
                       ScoreKind::CenteredBinary, 15},
        CrossCheckCase{"NonNegativeScores", 21, 8, 30, 5, 2, 2, false, 0, 5, ScoreKind::NonNegative, 20},
        CrossCheckCase{"SinglesNearThreshold", 22, 10, 60, 3, 1, 2, false, 0, 5, ScoreKind::NearThreshold, 30},
        CrossCheckCase{"PairsNearThreshold", 23, 8, 50, 4, 2, 1, false, 0, 5, ScoreKind::NearThreshold, 30},
        // Several groups of 64 subjects and a part of one; partitions
        // filling more than one lane group of 4 and a part of one.
        CrossCheckCase{"PairsManySubjectsThirteenPartitions", 24, 11, 203, 13, 2, 2, false, 0, 5, ScoreKind::Spread,
                       20},
        // Larger tables: triples with 20 partitions, quadruples, and seven
        // SNPs whose cell indexes no longer fit in two bytes.
        CrossCheckCase{"TriplesTwentyPartitions", 25, 8, 150, 20, 3, 2, false, 0, 5, ScoreKind::CenteredBinary, 15},
        CrossCheckCase{"Quadruples", 26, 7, 90, 3, 4, 2, false, 0, 10, ScoreKind::Spread, 15},
        CrossCheckCase{"SeptuplesWideIndexes", 27, 9, 120, 13, 7, 2, false, 0, 10, ScoreKind::Spread, 10},
        // More than 16 combinations share a first SNP: whole groups of 16
        // and a remainder.
        CrossCheckCase{"PairsInGroupsOfSixteen", 28, 40, 70, 10, 2, 3, false, 0, 5, ScoreKind::CenteredBinary, 10},
        // Genotype rows of 5 to 8 bytes, read whole by 16-lane training;
        // and longer rows where the distance rule leaves gaps between the
        // last SNPs of a group.
        CrossCheckCase{"PairsOnRowsOfEightBytes", 29, 30, 50, 6, 2, 2, false, 0, 5, ScoreKind::Spread, 10},
        CrossCheckCase{"PairsDistanceOnLongerRows", 30, 45, 60, 5, 2, 2, false, 900, 5, ScoreKind::Spread, 10},
        CrossCheckCase{"TriplesDistanceOnLongerRows", 31, 36, 40, 4, 3, 2, false, 1200, 5, ScoreKind::CenteredBinary,
                       10},
        // Fewer subjects than partitions (subjects lacking the trait leave
        // the scan with fewer than the genotype has), so some training sets
        // hold every subject; rows of one byte.
        CrossCheckCase{"SinglesOneSubjectTwoPartitions", 32, 4, 1, 2, 1, 1, false, 0, 0, ScoreKind::NonNegative, 10},
        CrossCheckCase{"PairsThreeSubjectsSevenPartitions", 33, 5, 3, 7, 2, 2, false, 0, 10, ScoreKind::Spread, 10},
        // Nine SNPs: the largest tables that 16 lanes still hold, at a few
        // partitions.
        CrossCheckCase{"NonuplesThreePartitions", 35, 11, 80, 3, 9, 2, false, 0, 5, ScoreKind::CenteredBinary, 10}),
    [](const ::testing::TestParamInfo<CrossCheckCase>& row) { return std::string(row.param.name); });

TEST(CpuCoreScores, WithoutPositiveMassTrainingFailsOnTheRatioAsTheReferenceDoes) {
    const std::vector<std::vector<int>> codes{{0, 1, 2, 0, 1, 2}, {2, 2, 1, 1, 0, 0}};
    ScanTestData data(codes, {-1.0f, -2.0f, -0.5f, -1.5f, -3.0f, -2.5f});
    Gwas::Vorq::RegularVorqCoreCpu core;
    core.data_ = data.bundle({0, 1, 2, 3, 4, 5});
    core.numPartitions_ = 3;
    Gwas::Vorq::CombinationGeneratorExhaustive coreGenerator(1, 2);
    EXPECT_THROW(core.train(coreGenerator), Gwas::Vorq::ScoresLackPolymorphismException);
    Gwas::Vorq::CombinationGeneratorExhaustive referenceGenerator(1, 2);
    EXPECT_THROW(ReferenceCore::train(*core.data_, referenceGenerator, {3, 1, 10, false, 0}),
                 Gwas::Vorq::ScoresLackPolymorphismException);
}

// The subjects lack SNPs 0 to 2, whose cells then hold no mass: only SNP
// 3's labels consult the ratio. With every score negative the ratio cannot
// be had, and SNP 3's values are the first to fail, after those of the three
// before it in the same group; with a positive score all four get the
// reference's values.
template <class Trainer, class Make>
void expectRatioAskedFirstByTheCombinationThatConsultsIt(Make makeTrainer) {
    const std::vector<std::vector<int>> codes{
        {3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3}, {0, 1, 2, 0, 1, 2}};
    const std::uint32_t snps[] = {0, 1, 2, 3};
    for (const float lastScore : {-2.5f, 2.5f}) {
        ScanTestData data(codes, {-1.0f, -2.0f, -0.5f, -1.5f, -3.0f, lastScore});
        const boost::shared_ptr<Gwas::Vorq::ComputeCoreData> bundle = data.bundle({0, 1, 2, 3, 4, 5});
        const Gwas::Vorq::SubjectOrderedGenotype genotype(*data.genotype, bundle->shuffleMap, 6);
        Trainer trainer = makeTrainer(*bundle, genotype, 3, 1);
        trainer.sumScores(snps, 4);
        for (std::size_t k = 0; k < 4; ++k) {
            if (k == 3 && lastScore < 0) {
                EXPECT_THROW(trainer.trainingValues(k), Gwas::Vorq::ScoresLackPolymorphismException);
                continue;
            }
            const float* values = trainer.trainingValues(k);
            const std::vector<float> expected = ReferenceCore::trainingValues(*bundle, {snps[k]}, 3);
            for (std::uint32_t p = 0; p < 3; ++p) {
                EXPECT_EQ(bitsOf(values[p]), bitsOf(expected[p])) << "SNP " << k << ", training set " << p;
            }
        }
    }
}

TEST(CpuCoreScores, TheRatioIsAskedFirstByTheCombinationThatConsultsIt) {
    expectRatioAskedFirstByTheCombinationThatConsultsIt<Gwas::Vorq::CombinationTrainer>(
        [](const Gwas::Vorq::ComputeCoreData& data, const Gwas::Vorq::SubjectOrderedGenotype& genotype,
           std::uint32_t numPartitions, std::uint32_t dim) {
            return Gwas::Vorq::CombinationTrainer(data, genotype, numPartitions, dim);
        });
    if (Gwas::Vorq::LaneTrainer::usable(3, 1)) {
        expectRatioAskedFirstByTheCombinationThatConsultsIt<Gwas::Vorq::LaneTrainer>(
            [](const Gwas::Vorq::ComputeCoreData& data, const Gwas::Vorq::SubjectOrderedGenotype&,
               std::uint32_t numPartitions, std::uint32_t dim) {
                return Gwas::Vorq::LaneTrainer(data, numPartitions, dim);
            });
    }
}

} // namespace
