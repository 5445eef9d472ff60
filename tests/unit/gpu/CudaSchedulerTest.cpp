// How the GPU core spreads its work over the emulated devices: batches of
// training combinations, the launches that the generator's end leaves, ties
// between devices and slots, the staging of permutation tasks, and what the
// P values of the permutation test look like.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../ScanTestData.h"
#include "CudaDevConfs.h"
#include "analysis/combinations/CombinationGenerator.h"
#include "analysis/combinations/CombinationGeneratorExhaustive.h"
#include "analysis/core/HostRandom.h"
#include "analysis/gpu/CudaExceptions.h"
#include "analysis/gpu/RegularVorqCoreCudaNode.h"
#include "analysis/gpu/RegularVorqCudaDeviceTesting.h"
#include "analysis/gpu/emulated/EmulatedMachine.h"

namespace {

using namespace Gwas::Vorq;
using EmulatedCuda::configureMachine;

// The given combinations of one SNP each, in order.
class ListedSingles : public CombinationGenerator {
public:
    // Takes combinations of one SNP over numSnps SNPs and hands out exactly count of them, so the
    // test controls how many combinations each launch can receive.
    ListedSingles(std::uint32_t count, std::uint32_t numSnps) : CombinationGenerator(1, numSnps), count_(count) {}
    bool next() override {
        if (next_ == count_) {
            return false;
        }
        // The SNP wraps around numSnps. For example, count 10 over the fixture's 6 SNPs gives SNPs
        // 0..5 and then 0..3.
        combination_[0] = next_++ % numSnps_;
        return true;
    }
    // The reported total is the requested count, not numSnps. This lets count exceed the number of
    // SNPs.
    double count() const override { return count_; }

private:
    std::uint32_t count_;
    std::uint32_t next_ = 0;
};

// Points at the current fixture's percents. The fixture constructor sets it, because recordPercent
// is a plain function with no state of its own.
std::vector<unsigned int>* reportedPercents = nullptr;

// Appends each progress report, ignoring the second argument, so a test can compare the whole
// sequence of reports.
void recordPercent(unsigned int percent, double) {
    reportedPercents->push_back(percent);
}

// numSnps SNPs of random codes over numSubjects subjects with continuous
// scores; SNP `planted`, when below numSnps, decides the scores' signs.
std::unique_ptr<ScanTestData> randomData(std::uint64_t seed, std::uint32_t numSnps, std::uint32_t numSubjects,
                                         std::uint32_t planted = ~0u) {
    // A fixed seed makes the codes and scores identical on every run.
    TestRandom random(seed);
    std::vector<std::vector<int>> codes(numSnps, std::vector<int>(numSubjects));
    for (std::vector<int>& snp : codes) {
        for (int& code : snp) {
            code = static_cast<int>(random.next(3));
        }
    }
    std::vector<float> scores(numSubjects);
    for (std::uint32_t i = 0; i < numSubjects; ++i) {
        // The +1 keeps the numerator positive when next returns 0. Each score therefore has a
        // definite sign, and casesFirst's >= 0 test matches isCase.
        const float magnitude = static_cast<float>(random.next(1u << 20) + 1) / 1048576.0f;
        // A planted SNP makes a subject a case exactly when its code there is 1. The default ~0u
        // is never below numSnps, so signs are then random.
        const bool isCase = planted < numSnps ? codes[planted][i] == 1 : random.next(2) == 0;
        scores[i] = isCase ? magnitude : -magnitude;
    }
    return std::unique_ptr<ScanTestData>(new ScanTestData(codes, scores));
}

// Lists the subjects with score >= 0 first, then the rest, each group in subject order. For
// example, scores {-1, 2, 0.5, -3} give {1, 2, 0, 3}.
std::vector<unsigned int> casesFirst(const ScanTestData& data) {
    std::vector<unsigned int> order;
    std::vector<unsigned int> ctrls;
    for (unsigned int i = 0; i < data.genotype->numSubjects(); ++i) {
        (data.score->values()[i] >= 0 ? order : ctrls).push_back(i);
    }
    order.insert(order.end(), ctrls.begin(), ctrls.end());
    return order;
}

class CudaSchedulerTest : public ::testing::Test {
protected:
    // Progress reports go to recordPercent, and the data has 6 SNPs over 40 subjects.
    // reportedPercents must point at this fixture's percents before any report is made.
    CudaSchedulerTest() : progress(recordPercent), data(randomData(3, 6, 40)) {
        reportedPercents = &percents;
        bundle = data->bundle(casesFirst(*data));
    }
    void TearDown() override {
        // Restores the default machine, so injected faults and device counts do not leak into the
        // next test.
        configureMachine("");
    }

    // Trains count single-SNP combinations with a progress total of 100, so
    // that every report is the number of combinations handed out so far.
    CvcMap train(const std::vector<CudaDevConf>& confs, std::uint32_t count) {
        RegularVorqCoreCudaNode core(confs);
        core.data_ = bundle;
        // Four partitions, so each combination is trained in four training sets.
        core.numPartitions_ = 4;
        core.trainingProgress_ = &progress;
        progress.restart(100);
        // The generator covers the data's SNPs; count may exceed them and wrap.
        ListedSingles generator(count, data->genotype->numSnps());
        return core.train(generator);
    }

    // Declared before progress, so it exists before any report could reach it.
    std::vector<unsigned int> percents;
    Gwas::Progress progress;
    std::unique_ptr<ScanTestData> data;
    boost::shared_ptr<ComputeCoreData> bundle;
};

TEST_F(CudaSchedulerTest, TenCombinationsOnFourSlotsGoInBatchesOfFourFourAndTwo) {
    // The fourth launch would be refused. The run therefore has to finish in three launches: 4, 4,
    // then 2 combinations, reported cumulatively as 4, 8, 10.
    configureMachine("devices=1,failLaunch=4");
    train({devConf(0, 1, 4)}, 10);
    EXPECT_EQ((std::vector<unsigned int>{4, 8, 10}), percents);
}

TEST_F(CudaSchedulerTest, EightCombinationsOnFourSlotsLeaveAnEmptyThirdLaunch) {
    // Two full batches are enough here, and the reports stop at 8.
    configureMachine("devices=1,failLaunch=4");
    train({devConf(0, 1, 4)}, 8);
    EXPECT_EQ((std::vector<unsigned int>{4, 8}), percents);
    // Refusing the third launch makes the run throw. This shows a third, empty launch is still
    // made after the generator runs out.
    configureMachine("devices=1,failLaunch=3");
    EXPECT_THROW(train({devConf(0, 1, 4)}, 8), Gwas::CudaCallFailedException);
}

TEST_F(CudaSchedulerTest, EightCombinationsOnTwoDevicesLeaveAnEmptyLaunchOnTheFirstOnly) {
    // Device 0 has 1×4 slots and device 1 has 2×2. The 8 combinations fill one launch on each.
    configureMachine("devices=2,failLaunch=4");
    train({devConf(0, 1, 4), devConf(1, 2, 2)}, 8);
    EXPECT_EQ((std::vector<unsigned int>{4, 8}), percents);
    // When the third launch fails, the exception names device 0. So only the first device makes
    // the launch that follows the generator's end.
    configureMachine("devices=2,failLaunch=3");
    try {
        train({devConf(0, 1, 4), devConf(1, 2, 2)}, 8);
        FAIL() << "the third launch did not happen";
    } catch (const Gwas::CudaCallFailedException& e) {
        EXPECT_EQ(0, *boost::get_error_info<Gwas::TagDevIdx>(e));
    }
}

TEST_F(CudaSchedulerTest, AmongTiedValuesTheEarlierDeviceThenTheLowerSlotIsKept) {
    // SNPs 0 and 1 are the same and decide the scores: they tie in every
    // training set, ahead of SNP 2.
    std::unique_ptr<ScanTestData> twins = randomData(5, 3, 40, 0);
    // SNPs 0 and 1 get identical codes, both copied from the SNP that decided twins' scores; SNP 2
    // keeps its own codes.
    std::vector<std::vector<int>> codes(3, std::vector<int>(40));
    for (std::uint32_t i = 0; i < 40; ++i) {
        codes[0][i] = codes[1][i] = twins->genotype->code(i, 0);
        codes[2][i] = twins->genotype->code(i, 2);
    }
    // The scores are taken over unchanged, so SNPs 0 and 1 still decide them.
    data.reset(new ScanTestData(codes, std::vector<float>(twins->score->values().get(),
                                                          twins->score->values().get() + 40)));
    bundle = data->bundle(casesFirst(*data));
    // Only SNP 0 is kept, with count 4 (numPartitions_ is 4). Twin SNP 1 loses every tie.
    const CvcMap first{{SnpCombination{0}, 4}};
    configureMachine("devices=2");
    // SNP 0 goes to slot 0 of device 0, SNP 1 to slot 0 of device 1.
    EXPECT_EQ(first, train({devConf(0, 1, 1), devConf(1, 1, 1)}, 3));
    // Both to device 1 listed first: SNP 0 in slot 0, SNP 1 in slot 1.
    EXPECT_EQ(first, train({devConf(1, 1, 2), devConf(0, 1, 1)}, 3));
}

TEST_F(CudaSchedulerTest, CandidatesAreStagedOverDevicesOfOtherSizesInCandidateOrder) {
    configureMachine("devices=2");
    RegularVorqCoreCudaNode core({devConf(0, 1, 2), devConf(1, 1, 4)});
    core.data_ = bundle;
    core.numPartitions_ = 4;
    // One permutation per candidate, so each candidate adds one permutation task after its
    // observed sum.
    core.numPermutations_ = 1;
    core.testingProgress_ = &progress;
    progress.restart(100);
    // The candidates are out of SNP order, so the results must follow the list rather than the SNP
    // numbers.
    const std::vector<SnpCombination> candidates{{4}, {1}, {2}};
    const std::vector<TestResult> results = core.test(candidates);
    // Observed sums: 2 candidates on device 0, then 1 on device 1; the three
    // permutation tasks likewise.
    EXPECT_EQ((std::vector<unsigned int>{2, 3, 5, 6}), percents);
    // Each candidate is tested alone on a one-slot device. Matching accuracies show the staging
    // over two devices neither mixes nor reorders results.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        RegularVorqCoreCudaNode alone({devConf(0, 1, 1)});
        alone.data_ = bundle;
        alone.numPartitions_ = 4;
        alone.numPermutations_ = 1;
        EXPECT_EQ(alone.test({candidates[i]}).front().testAccuracy, results[i].testAccuracy) << "candidate " << i;
    }
}

TEST_F(CudaSchedulerTest, NoCandidateTouchesNoDevice) {
    // With no devices, any device call would fail. An empty candidate list must return before
    // touching one.
    configureMachine("devices=0");
    RegularVorqCoreCudaNode core({devConf(0, 1, 4)});
    core.data_ = bundle;
    EXPECT_TRUE(core.test({}).empty());
}

class PermutationStagingTest : public CudaSchedulerTest {
protected:
    // Two testing devices, each with 4 slots (1×4 and 2×2), for one-SNP combinations in 4
    // partitions.
    PermutationStagingTest() {
        configureMachine("devices=2");
        first.reset(new RegularVorqCudaDeviceTesting(devConf(0, 1, 4), *bundle, 1, 4, false));
        second.reset(new RegularVorqCudaDeviceTesting(devConf(1, 2, 2), *bundle, 1, 4, false));
    }

    const unsigned int snps[2][1] = {{3}, {5}};
    const unsigned int* candidates[2] = {snps[0], snps[1]};
    const float obsSums[2] = {1.5f, 2.5f};
    // One extreme count per candidate. Staged slots point into this array, so its addresses are
    // what the tests compare.
    unsigned int counts[2] = {0, 0};
    std::unique_ptr<RegularVorqCudaDeviceTesting> first;
    std::unique_ptr<RegularVorqCudaDeviceTesting> second;
};

TEST_F(PermutationStagingTest, ACandidateCutByTheBatchContinuesOnTheNextDevice) {
    // Three permutations remain for each candidate.
    std::uint64_t remaining[2] = {3, 3};
    // The 4 slots take all 3 of candidate 0 and 1 of candidate 1. The returned 1 is the number of
    // leading candidates whose permutations are all staged.
    EXPECT_EQ(1u, first->fillPermutationBatch(candidates, obsSums, remaining, counts, 2));
    EXPECT_EQ(4u, first->batchSize);
    EXPECT_EQ(0u, remaining[0]);
    EXPECT_EQ(2u, remaining[1]);
    const unsigned int* staged = first->snpCombinationsHost->hostPtr;
    EXPECT_EQ((std::vector<unsigned int>{3, 3, 3, 5}), std::vector<unsigned int>(staged, staged + 4));
    const float* sums = first->obsTestAccuracySums->hostPtr;
    EXPECT_EQ((std::vector<float>{1.5f, 1.5f, 1.5f, 2.5f}), std::vector<float>(sums, sums + 4));
    // Each slot holds the address of its own candidate's count, so the results of a cut candidate
    // still add to one counter.
    EXPECT_EQ((std::vector<unsigned int*>{&counts[0], &counts[0], &counts[0], &counts[1]}),
              first->extremeCountPtrs);

    // The second device continues from candidate 1. It stages its remaining 2 permutations in 2 of
    // its 4 slots, and batchSize becomes 2.
    EXPECT_EQ(1u, second->fillPermutationBatch(candidates + 1, obsSums + 1, remaining + 1, counts + 1, 1));
    EXPECT_EQ(2u, second->batchSize);
    EXPECT_EQ(0u, remaining[1]);
    EXPECT_EQ(5u, second->snpCombinationsHost->hostPtr[1]);
    EXPECT_EQ(&counts[1], second->extremeCountPtrs[1]);
}

TEST_F(PermutationStagingTest, ACandidateWithMorePermutationsThanSlotsFillsTheBatch) {
    // Ten permutations exceed the 4 slots: 4 are staged, 6 remain, and 0 candidates are finished.
    std::uint64_t remaining[1] = {10};
    EXPECT_EQ(0u, first->fillPermutationBatch(candidates, obsSums, remaining, counts, 1));
    EXPECT_EQ(4u, first->batchSize);
    EXPECT_EQ(6u, remaining[0]);
}

// The P values of single-SNP candidates 0 .. numSnps - 1 on two devices.
std::vector<double> pValuesOfSingles(const ScanTestData& data, const boost::shared_ptr<ComputeCoreData>& bundle,
                                     unsigned int numPermutations) {
    // Two devices with 16 and 15 slots, in 5 partitions. Candidates are therefore split unevenly
    // between the devices.
    RegularVorqCoreCudaNode core({devConf(0, 2, 8), devConf(1, 3, 5)});
    core.data_ = bundle;
    core.numPartitions_ = 5;
    core.numPermutations_ = numPermutations;
    std::vector<SnpCombination> candidates;
    // One candidate per SNP in SNP order, so pValues[i] belongs to SNP i.
    for (unsigned int snp = 0; snp < data.genotype->numSnps(); ++snp) {
        candidates.push_back(SnpCombination{snp});
    }
    std::vector<double> pValues;
    for (const TestResult& result : core.test(candidates)) {
        pValues.push_back(result.pValue);
    }
    return pValues;
}

TEST_F(CudaSchedulerTest, PValuesWithoutAssociationAreCloseToUniform) {
    configureMachine("devices=2");
    data = randomData(17, 120, 80);
    bundle = data->bundle(casesFirst(*data));
    // Reseeding fixes the permutations, so the P values repeat from run to run.
    hostRandom.reseed(23);
    std::vector<double> pValues = pValuesOfSingles(*data, bundle, 200);
    std::sort(pValues.begin(), pValues.end());
    double largestGap = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < pValues.size(); ++i) {
        // For the i-th smallest value, the empirical distribution jumps from i/n to (i+1)/n. Both
        // sides of the jump are measured. For example, with n = 120 and i = 0, the bounds are 0
        // and 1/120.
        const double below = static_cast<double>(i) / pValues.size();
        const double atOrBelow = static_cast<double>(i + 1) / pValues.size();
        largestGap = std::max({largestGap, std::abs(pValues[i] - below), std::abs(pValues[i] - atOrBelow)});
        sum += pValues[i];
    }
    // Beyond the Kolmogorov-Smirnov distance that 120 uniform values exceed
    // once in a hundred (0.15), yet well below a skewed test's.
    EXPECT_LT(largestGap, 0.2);
    // Uniform P values average 0.5.
    EXPECT_NEAR(0.5, sum / pValues.size(), 0.1);
}

TEST_F(CudaSchedulerTest, APlantedSnpGetsTheSmallestPossiblePValue) {
    configureMachine("devices=2");
    // SNP 7 decides the signs, and so which subjects are cases.
    data = randomData(19, 20, 80, 7);
    bundle = data->bundle(casesFirst(*data));
    hostRandom.reseed(29);
    const std::vector<double> pValues = pValuesOfSingles(*data, bundle, 100);
    // No permutation reaches the planted SNP's accuracy, so its P value is 0, while every
    // unplanted SNP stays above 0.
    EXPECT_EQ(0.0, pValues[7]);
    for (unsigned int snp = 0; snp < 20; ++snp) {
        if (snp != 7) {
            EXPECT_GT(pValues[snp], 0.0) << "SNP " << snp;
        }
    }
}

} // namespace
