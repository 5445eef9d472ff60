// The GPU core on the emulated machine against the CPU core, on random data
// with continuous scores (no tied training values): the same CVCs and, bit
// for bit, the same testing accuracies, for several geometries and one or
// two devices; and P values that estimate the same share of permutations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../ScanTestData.h"
#include "CudaDevConfs.h"
#include "analysis/combinations/CombinationGeneratorExhaustive.h"
#include "analysis/core/HostRandom.h"
#include "analysis/cpu/RegularVorqCoreCpu.h"
#include "analysis/gpu/RegularVorqCoreCudaNode.h"
#include "analysis/gpu/emulated/EmulatedMachine.h"

using Gwas::Vorq::CudaDevConf;
using Gwas::Vorq::CvcMap;
using Gwas::Vorq::SnpCombination;

namespace {

struct ParityCase {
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
    // blocks and threads of each device, devices 0, 1, ... in order.
    std::vector<std::pair<unsigned int, unsigned int>> geometries;
};

void PrintTo(const ParityCase& c, std::ostream* os) {
    *os << c.name;
}

std::uint32_t bitsOf(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Scores of about 20 significant bits of both signs: sums of different
// subject sets do not tie.
std::vector<float> continuousScores(TestRandom& random, std::uint32_t count) {
    std::vector<float> scores(count);
    for (float& score : scores) {
        score = (static_cast<float>(random.next(1u << 20)) - 524287.5f) / 524288.0f;
    }
    return scores;
}

// The scan of the data with the cases first, each group in data order.
boost::shared_ptr<Gwas::Vorq::ComputeCoreData> casesFirstBundle(ScanTestData& data) {
    std::vector<unsigned int> cases;
    std::vector<unsigned int> ctrls;
    for (std::uint32_t i = 0; i < data.genotype->numSubjects(); ++i) {
        (data.score->values()[i] >= 0 ? cases : ctrls).push_back(i);
    }
    cases.insert(cases.end(), ctrls.begin(), ctrls.end());
    return data.bundle(cases);
}

struct RandomScan {
    RandomScan(const ParityCase& c, TestRandom& random) {
        const RandomGenotypeInputs inputs(random, c.numSnps, c.numSubjects, c.missingPercent);
        data.reset(new ScanTestData(inputs.codes, continuousScores(random, c.numSubjects), inputs.chrs, inputs.bps));
        bundle = casesFirstBundle(*data);
    }

    std::unique_ptr<ScanTestData> data;
    boost::shared_ptr<Gwas::Vorq::ComputeCoreData> bundle;
};

template <class Core>
void configure(Core& core, const ParityCase& c, const boost::shared_ptr<Gwas::Vorq::ComputeCoreData>& bundle) {
    core.data_ = bundle;
    core.numPartitions_ = c.numPartitions;
    core.numSelEachTrain_ = c.numSelEachTrain;
    core.numPermutations_ = 20;
    core.isPairwise_ = c.isPairwise;
    core.shortestSnpDist_ = c.shortestSnpDist;
}

std::vector<CudaDevConf> devConfsOf(const ParityCase& c) {
    std::vector<CudaDevConf> confs;
    for (std::size_t d = 0; d < c.geometries.size(); ++d) {
        confs.push_back(devConf(static_cast<int>(d), c.geometries[d].first, c.geometries[d].second));
    }
    return confs;
}

class CudaCoreParityTest : public ::testing::TestWithParam<ParityCase> {
protected:
    void TearDown() override {
        Gwas::Vorq::EmulatedCuda::configureMachine("");
    }
};

TEST_P(CudaCoreParityTest, CvcsAndTestingAccuraciesEqualTheCpuCore) {
    const ParityCase& c = GetParam();
    Gwas::Vorq::EmulatedCuda::configureMachine("devices=2");
    TestRandom random(c.seed);
    const RandomScan scan(c, random);
    Gwas::Vorq::RegularVorqCoreCpu cpu;
    configure(cpu, c, scan.bundle);
    Gwas::Vorq::RegularVorqCoreCudaNode gpu(devConfsOf(c));
    configure(gpu, c, scan.bundle);

    Gwas::Vorq::CombinationGeneratorExhaustive cpuGenerator(c.dim, c.numSnps);
    Gwas::Vorq::CombinationGeneratorExhaustive gpuGenerator(c.dim, c.numSnps);
    const CvcMap cvcs = gpu.train(gpuGenerator);
    ASSERT_EQ(cvcs, cpu.train(cpuGenerator));

    std::vector<SnpCombination> candidates;
    for (const CvcMap::value_type& entry : cvcs) {
        candidates.push_back(entry.first);
    }
    ASSERT_FALSE(candidates.empty());
    Gwas::Vorq::hostRandom.reseed(1);
    const std::vector<Gwas::Vorq::TestResult> results = gpu.test(candidates);
    const std::vector<Gwas::Vorq::TestResult> expected = cpu.test(candidates);
    ASSERT_EQ(results.size(), expected.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(bitsOf(results[i].testAccuracy), bitsOf(expected[i].testAccuracy)) << "candidate " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CudaCoreParityTest,
    ::testing::Values(
        ParityCase{"SinglesFewerSlotsThanCombinations", 31, 12, 40, 10, 1, 1, false, 0, 5, {{1, 4}}},
        ParityCase{"SinglesMoreSlotsThanCombinations", 32, 6, 40, 5, 1, 2, false, 0, 5, {{4, 8}}},
        ParityCase{"PairsTwoDevices", 33, 10, 45, 5, 2, 1, false, 0, 8, {{1, 4}, {2, 3}}},
        ParityCase{"PairsSelectThreeTwoPartitions", 34, 9, 30, 2, 2, 3, false, 0, 0, {{2, 3}}},
        ParityCase{"PairsDistanceTwoDevices", 35, 12, 40, 3, 2, 2, false, 900, 5, {{2, 3}, {1, 4}}},
        ParityCase{"PairsPairwise", 36, 9, 36, 4, 2, 2, true, 0, 6, {{1, 4}, {2, 3}}},
        ParityCase{"TriplesManyMissing", 37, 8, 50, 5, 3, 2, false, 0, 25, {{1, 4}, {2, 3}}},
        ParityCase{"TriplesSevenPartitions", 38, 7, 44, 7, 3, 1, false, 0, 5, {{3, 5}}}),
    [](const ::testing::TestParamInfo<ParityCase>& param) { return param.param.name; });

struct PValueCase {
    const char* name;
    std::uint64_t seed;
    // The SNP whose code 1 makes a subject a case, except for noisePercent
    // of the subjects; none when numSnps or above.
    std::uint32_t plantedSnp;
    std::uint32_t noisePercent;
    std::uint32_t dim;
    bool isPairwise;
};

void PrintTo(const PValueCase& c, std::ostream* os) {
    *os << c.name;
}

class CudaCorePValueTest : public ::testing::TestWithParam<PValueCase> {
protected:
    void TearDown() override {
        Gwas::Vorq::EmulatedCuda::configureMachine("");
    }
};

// 8 SNPs, 60 subjects, continuous scores whose signs follow the planted SNP
// or a coin.
std::unique_ptr<ScanTestData> pValueData(const PValueCase& c) {
    TestRandom random(c.seed);
    const RandomGenotypeInputs inputs(random, 8, 60, 3);
    std::vector<float> scores = continuousScores(random, 60);
    for (std::uint32_t i = 0; i < 60; ++i) {
        const bool planted = c.plantedSnp < 8 && random.next(100) >= c.noisePercent;
        if (planted && (inputs.codes[c.plantedSnp][i] == 1) != (scores[i] >= 0)) {
            scores[i] = -scores[i];
        }
    }
    return std::unique_ptr<ScanTestData>(new ScanTestData(inputs.codes, scores));
}

// Each core's count of permutations reaching the observed accuracy is a
// binomial count of the same share, its own random draws apart: per
// candidate the two differ by less than four standard deviations of their
// difference (and a count of two for shares near 0 or 1). Candidates are
// spread over two devices and over batches, so that a task rated or counted
// for the wrong candidate shows.
TEST_P(CudaCorePValueTest, GpuAndCpuPValuesAgreeWithinBinomialBounds) {
    const PValueCase& c = GetParam();
    Gwas::Vorq::EmulatedCuda::configureMachine("devices=2");
    const std::unique_ptr<ScanTestData> data = pValueData(c);
    const auto bundle = casesFirstBundle(*data);
    const std::uint32_t numPermutations = 2000;
    // Five partitions, on two devices of 111 and 106 thread slots.
    const ParityCase setting{c.name, c.seed, 8, 60, 5, c.dim, 1, c.isPairwise, 0, 3, {{3, 37}, {2, 53}}};
    Gwas::Vorq::RegularVorqCoreCpu cpu;
    configure(cpu, setting, bundle);
    cpu.numPermutations_ = numPermutations;
    Gwas::Vorq::RegularVorqCoreCudaNode gpu(devConfsOf(setting));
    configure(gpu, setting, bundle);
    gpu.numPermutations_ = numPermutations;

    std::vector<SnpCombination> candidates;
    Gwas::Vorq::CombinationGeneratorExhaustive generator(c.dim, 8);
    while (generator.next()) {
        candidates.emplace_back(generator.combination(), generator.combination() + c.dim);
    }
    Gwas::Vorq::hostRandom.reseed(c.seed);
    const std::vector<Gwas::Vorq::TestResult> fromGpu = gpu.test(candidates);
    const std::vector<Gwas::Vorq::TestResult> fromCpu = cpu.test(candidates);
    double smallest = 1.0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const double gpuCount = fromGpu[i].pValue * numPermutations;
        const double cpuCount = fromCpu[i].pValue * numPermutations;
        const double share = (gpuCount + cpuCount) / (2.0 * numPermutations);
        const double deviation = std::sqrt(2.0 * numPermutations * share * (1.0 - share));
        EXPECT_LE(std::abs(gpuCount - cpuCount), 4.0 * deviation + 2.0)
            << "candidate " << i << ": GPU " << fromGpu[i].pValue << ", CPU " << fromCpu[i].pValue;
        smallest = std::min(smallest, fromCpu[i].pValue);
    }
    if (c.plantedSnp < 8) {
        EXPECT_LT(smallest, 0.01) << "the planted association did not show";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CudaCorePValueTest,
                         ::testing::Values(PValueCase{"PlantedSingles", 41, 2, 35, 1, false},
                                           PValueCase{"PlantedPairs", 42, 5, 40, 2, false},
                                           PValueCase{"PlantedPairsPairwise", 43, 6, 40, 2, true},
                                           PValueCase{"NullSingles", 44, 8, 0, 1, false},
                                           PValueCase{"NullPairs", 45, 8, 0, 2, false}),
                         [](const ::testing::TestParamInfo<PValueCase>& param) { return param.param.name; });

} // namespace
