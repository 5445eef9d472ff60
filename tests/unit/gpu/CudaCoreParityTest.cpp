// The GPU core on the emulated machine against the CPU core, on random data
// with continuous scores (no tied training values): the same CVCs and, bit
// for bit, the same testing accuracies, for several geometries and one or
// two devices.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../ScanTestData.h"
#include "CudaDevConfs.h"
#include "analysis/combinations/CombinationGeneratorExhaustive.h"
#include "analysis/core/HostRandom.h"
#include "analysis/cpu/RegularVorqCoreCpu.h"
#include "gpu/RegularVorqCoreCudaNode.h"
#include "gpu/emulated/EmulatedMachine.h"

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

struct RandomScan {
    RandomScan(const ParityCase& c, TestRandom& random) {
        const RandomGenotypeInputs inputs(random, c.numSnps, c.numSubjects, c.missingPercent);
        data.reset(new ScanTestData(inputs.codes, continuousScores(random, c.numSubjects), inputs.chrs, inputs.bps));
        std::vector<unsigned int> cases;
        std::vector<unsigned int> ctrls;
        for (std::uint32_t i = 0; i < c.numSubjects; ++i) {
            (data->score->values()[i] >= 0 ? cases : ctrls).push_back(i);
        }
        cases.insert(cases.end(), ctrls.begin(), ctrls.end());
        bundle = data->bundle(cases);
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

} // namespace
