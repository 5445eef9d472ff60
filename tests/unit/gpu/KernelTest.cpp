// The kernels on the emulated machine at small geometries: the training
// values and testing accuracies are the CPU core's to the last bit (one
// partition assignment, the same order of every single-precision sum, the
// same comparisons), the lists keep what each thread slot met, and the
// permutation tasks shuffle, rate and flag as they should.
#include <gtest/gtest.h>

#include <cuda_runtime_api.h>
#include <curand_kernel.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "../NamedCase.h"
#include "KernelRig.h"
#include "analysis/cpu/CandidateTester.h"
#include "analysis/cpu/CombinationTrainer.h"
#include "analysis/cpu/SubjectOrderedGenotype.h"
#include "analysis/gpu/emulated/EmulatedKernelLaunch.h"
#include "analysis/gpu/emulated/EmulatedMachine.h"

namespace Gwas {
namespace Vorq {
namespace CudaDeviceCore {
// Device functions of the unit, plain functions on the emulated machine.
unsigned long long threadSlot();
// The three single-precision bound checks. SinglePrecisionBounds compares them against the same
// tests done in double.
bool hasNoControlMass(float trainCtrl);
bool exceedsMassBound(float mass);
bool isCaseScore(float score);
// Maps a 32-bit draw onto a position from i up to but not including n. The full-shuffle test pins
// down the exact draw ranges.
unsigned int pickPosition(unsigned int i, unsigned int n, unsigned int draw);
} // namespace CudaDeviceCore
} // namespace Vorq
} // namespace Gwas

namespace {

using Gwas::Vorq::SnpCombination;

// Reads the float's bytes so that equality checks are exact to the bit. This tells 0.0 from -0.0,
// which == on floats would treat as equal.
std::uint32_t bitsOf(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Random codes with some missing, spread scores of both signs without ties.
struct RandomScan {
    RandomScan(std::uint64_t seed, unsigned int numSnps, unsigned int numSubjects, const std::vector<float>& given = {})
        : data(codes(seed, numSnps, numSubjects), given.empty() ? scores(seed, numSubjects) : given) {
        // Cases first, each group in an order other than the data's.
        for (int caseGroup = 1; caseGroup >= 0; --caseGroup) {
            for (unsigned int k = 0; k < numSubjects; ++k) {
                // Because 7 is prime, this visits each subject exactly once whenever numSubjects
                // is not a multiple of 7. For 10 subjects, k = 0, 1, 2 give 3, 0, 7.
                const unsigned int subject = (k * 7 + 3) % numSubjects;
                // -0.0 >= 0 holds, so signed zeros join the cases.
                if ((data.score->values()[subject] >= 0) == (caseGroup == 1)) {
                    order.push_back(subject);
                }
            }
        }
    }

    static std::vector<std::vector<int>> codes(std::uint64_t seed, unsigned int numSnps, unsigned int numSubjects) {
        TestRandom random(seed);
        std::vector<std::vector<int>> result(numSnps, std::vector<int>(numSubjects));
        for (auto& snp : result) {
            for (int& code : snp) {
                // Code 3 is chosen when next(10) draws 0; otherwise the code is next(3)'s value.
                code = random.next(10) == 0 ? 3 : static_cast<int>(random.next(3));
            }
        }
        return result;
    }
    static std::vector<float> scores(std::uint64_t seed, unsigned int numSubjects) {
        // Adding 1 to the seed gives the scores a different stream from the codes, which start
        // from seed itself.
        TestRandom random(seed + 1);
        std::vector<float> result(numSubjects);
        for (float& score : result) {
            // A draw of 90000 gives 0 and a draw of 200000 gives 110000 / 99991, about 1.1.
            // Shifting by 90000 puts more scores on the case side.
            score = (static_cast<float>(random.next(200001)) - 90000.0f) / 99991.0f;
        }
        return result;
    }

    ScanTestData data;
    std::vector<unsigned int> order;
};

// Lists the combinations in lexicographic order. For 5 SNPs and dim 2 that is {0,1}, {0,2}, and so
// on to {3,4}, 10 in all.
Batch allCombinations(unsigned int numSnps, unsigned int dim) {
    Batch result;
    std::vector<unsigned int> current(dim);
    for (unsigned int i = 0; i < dim; ++i) {
        current[i] = i;
    }
    while (true) {
        result.push_back(current);
        int i = static_cast<int>(dim) - 1;
        // Position i is at its maximum when it equals numSnps - dim + i. With 5 SNPs and dim 2,
        // the first position stops at 3 and the last at 4.
        while (i >= 0 && current[static_cast<std::size_t>(i)] == numSnps - dim + static_cast<unsigned int>(i)) {
            --i;
        }
        if (i < 0) {
            return result;
        }
        // Raises the rightmost position that can still grow and resets every later position to the
        // next consecutive value, so {0,4} becomes {1,2}.
        ++current[static_cast<std::size_t>(i)];
        for (std::size_t j = static_cast<std::size_t>(i) + 1; j < dim; ++j) {
            current[j] = current[j - 1] + 1;
        }
    }
}

// Cuts the list into consecutive chunks of the given size, with a shorter last chunk: 10 items in
// chunks of 4 give 4, 4, 2.
std::vector<Batch> inBatches(const Batch& all, unsigned long long size) {
    std::vector<Batch> batches;
    for (std::size_t start = 0; start < all.size(); start += size) {
        batches.emplace_back(all.begin() + static_cast<long>(start),
                             all.begin() + static_cast<long>(std::min<std::size_t>(start + size, all.size())));
    }
    return batches;
}

struct Geometry {
    unsigned int numBlocks;
    unsigned int numThreads;
};

struct ParityCase : NamedCase {
    std::uint64_t seed;
    unsigned int numSnps;
    unsigned int numSubjects;
    unsigned int numPartitions;
    unsigned int dim;
    Geometry geometry;
    // Every third subject scores 0.0, the next one -0.0: both are cases.
    bool signedZeros = false;
};

// An empty result tells RandomScan to generate its own scores. Otherwise the seeded scores are
// returned with the zeros written in.
std::vector<float> scoresOf(const ParityCase& c) {
    if (!c.signedZeros) {
        return {};
    }
    std::vector<float> scores = RandomScan::scores(c.seed, c.numSubjects);
    // Writes the pairs at s = 0, 3, 6 and so on, and stops before an s whose partner would fall
    // past the last subject.
    for (unsigned int s = 0; s + 1 < c.numSubjects; s += 3) {
        scores[s] = 0.0f;
        scores[s + 1] = -0.0f;
    }
    return scores;
}

class KernelParityTest : public ::testing::TestWithParam<ParityCase> {
protected:
    void SetUp() override {
        // Each test starts from the machine configured with an empty string.
        // TwoDevicesTrainSideBySide reconfigures it with two devices.
        Gwas::Vorq::EmulatedCuda::configureMachine("");
    }
};

// Each slot's list of every training set holds the combinations that the
// slot met, one per batch, with the CPU's training values, best first.
void expectCpuTrainingValues(KernelRig& rig, RandomScan& scan, const std::vector<Batch>& batches,
                             unsigned int numPartitions, unsigned int dim) {
    // One trainer in the rig's subject order is reused throughout. Each sumScores call replaces
    // trainingValues(0) with that one combination's values.
    auto bundle = scan.data.bundle(scan.order);
    const auto numSubjects = static_cast<std::uint32_t>(scan.order.size());
    Gwas::Vorq::SubjectOrderedGenotype genotype(*scan.data.genotype, scan.order.data(), numSubjects);
    Gwas::Vorq::CombinationTrainer trainer(*bundle, genotype, numPartitions, dim);
    for (unsigned long long slot = 0; slot < rig.numThreadsTotal(); ++slot) {
        for (unsigned int p = 0; p < numPartitions; ++p) {
            const std::vector<ListEntry> entries = rig.list(slot, p);
            std::size_t expectedCount = 0;
            for (const Batch& batch : batches) {
                // Batch item t goes to slot t, so a slot meets one combination from each batch
                // that reaches it. With 10 pairs in batches of 4, slots 0 and 1 expect 3 entries
                // and slots 2 and 3 expect 2.
                expectedCount += slot < batch.size() ? 1 : 0;
            }
            ASSERT_EQ(expectedCount, entries.size()) << "slot " << slot << " partition " << p;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                // Each kept entry is retrained on the CPU from its own SNPs, so the bit-for-bit
                // check does not depend on the list's order.
                trainer.sumScores(entries[i].snps.data(), 1);
                const float cpu = trainer.trainingValues(0)[p];
                EXPECT_EQ(bitsOf(cpu), bitsOf(entries[i].value)) << "slot " << slot << " partition " << p;
                if (i > 0) {
                    // Best first means the values never increase down the list.
                    EXPECT_GE(entries[i - 1].value, entries[i].value);
                }
            }
        }
    }
}

TEST_P(KernelParityTest, TrainingValuesAreTheCpuCores) {
    const ParityCase& c = GetParam();
    RandomScan scan(c.seed, c.numSnps, c.numSubjects, scoresOf(c));
    // The fields are numBlocks, numThreads, numPartitions, dim, numSelEachTrain, shortestSnpDist
    // and isPairwise. A shortestSnpDist of 0 keeps every pair.
    RigSetup setup{c.geometry.numBlocks, c.geometry.numThreads, c.numPartitions, c.dim, 1, 0, false};
    const std::vector<Batch> batches =
        inBatches(allCombinations(c.numSnps, c.dim), static_cast<unsigned long long>(setup.numBlocks) * setup.numThreads);
    // Lists get room for one entry per batch, so nothing a slot met is pushed out and every entry
    // can be checked.
    setup.numSelEachTrain = static_cast<unsigned int>(batches.size());
    KernelRig rig(scan.data, scan.order, setup, KernelRig::Kind::training);
    for (const Batch& batch : batches) {
        rig.train(batch);
    }
    expectCpuTrainingValues(rig, scan, batches, c.numPartitions, c.dim);
}

// The observed sums divided by the partition count are the CPU's testing
// accuracies.
TEST_P(KernelParityTest, TestingAccuraciesAreTheCpuCores) {
    const ParityCase& c = GetParam();
    RandomScan scan(c.seed, c.numSnps, c.numSubjects, scoresOf(c));
    const RigSetup setup{c.geometry.numBlocks, c.geometry.numThreads, c.numPartitions, c.dim, 1, 0, false};
    KernelRig rig(scan.data, scan.order, setup, KernelRig::Kind::testing);
    auto bundle = scan.data.bundle(scan.order);
    Gwas::Vorq::SubjectOrderedGenotype genotype(*scan.data.genotype, scan.order.data(), c.numSubjects);
    // In Pairs2x3, 7 SNPs give 21 pairs; with 6 slots the batches hold 6, 6, 6 and 3.
    for (const Batch& batch : inBatches(allCombinations(c.numSnps, c.dim), rig.numThreadsTotal())) {
        const std::vector<float> sums = rig.observedSums(batch);
        for (std::size_t t = 0; t < batch.size(); ++t) {
            Gwas::Vorq::CandidateTester tester(*bundle, genotype, c.numPartitions,
                                               SnpCombination(batch[t].begin(), batch[t].end()));
            const float cpu = tester.testAccuracy(scan.data.score->values().get());
            // The kernel's sum over partitions, divided by the partition count in float, must
            // equal the CPU accuracy bit for bit.
            EXPECT_EQ(bitsOf(cpu), bitsOf(sums[t] / static_cast<float>(c.numPartitions))) << "candidate " << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Geometries, KernelParityTest,
    ::testing::Values(ParityCase{{"Pairs1x4Batches442"}, 11, 5, 23, 3, 2, {1, 4}},
                      ParityCase{{"Pairs2x3"}, 12, 7, 30, 4, 2, {2, 3}},
                      ParityCase{{"SevenCasesFiveControlsFivePartitions"}, 13, 6, 12, 5, 2, {2, 3}},
                      ParityCase{{"Triples2x3"}, 14, 6, 40, 3, 3, {2, 3}},
                      ParityCase{{"Singles1x4"}, 15, 6, 17, 2, 1, {1, 4}},
                      ParityCase{{"SignedZeroScores"}, 16, 6, 30, 3, 2, {2, 3}, true}),
    CaseName());

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gwas::Vorq::EmulatedCuda::configureMachine("");
    }
};

// Two devices of other sizes, both set up before either runs a kernel, with
// other data and partition counts: each device's kernels see its own
// variables.
TEST_F(KernelTest, TwoDevicesTrainSideBySide) {
    // Each rig takes the device current at its construction, so cudaSetDevice is called before
    // building each one.
    Gwas::Vorq::EmulatedCuda::configureMachine("devices=2");
    RandomScan first(81, 5, 19);
    RandomScan second(82, 5, 26);
    cudaSetDevice(0);
    KernelRig small(first.data, first.order, RigSetup{1, 4, 2, 2, 2, 0, false}, KernelRig::Kind::training);
    cudaSetDevice(1);
    KernelRig large(second.data, second.order, RigSetup{2, 3, 3, 2, 2, 0, false}, KernelRig::Kind::training);
    const Batch all = allCombinations(5, 2);
    // The small rig gets two batches of 4 from the first 8 pairs. The large rig gets 6 and then
    // the remaining 4. Training alternates between the devices so that shared variables would show
    // up.
    const std::vector<Batch> smallBatches{Batch(all.begin(), all.begin() + 4), Batch(all.begin() + 4, all.begin() + 8)};
    const std::vector<Batch> largeBatches{Batch(all.begin(), all.begin() + 6), Batch(all.begin() + 6, all.end())};
    for (std::size_t b = 0; b < 2; ++b) {
        small.train(smallBatches[b]);
        large.train(largeBatches[b]);
    }
    expectCpuTrainingValues(small, first, smallBatches, 2, 2);
    expectCpuTrainingValues(large, second, largeBatches, 3, 2);
}

TEST_F(KernelTest, AnEmptyLaunchChangesNothing) {
    RandomScan scan(21, 5, 16);
    // numSelEachTrain 3 lets each list keep up to three entries.
    KernelRig rig(scan.data, scan.order, RigSetup{1, 4, 2, 2, 3, 0, false}, KernelRig::Kind::training);
    const Batch all = allCombinations(5, 2);
    // The 10 pairs in batches of 4, 4 and 2 give slot 3 two combinations and slot 0 three.
    rig.train(Batch(all.begin(), all.begin() + 4));
    rig.train(Batch(all.begin() + 4, all.begin() + 8));
    rig.train(Batch(all.begin() + 8, all.end()));
    const std::vector<ListEntry> before = rig.list(3, 1);
    // An empty batch must leave every list as it was, down to the bits of each value.
    rig.train(Batch());
    const std::vector<ListEntry> after = rig.list(3, 1);
    ASSERT_EQ(2u, after.size());
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(before[i].snps, after[i].snps);
        EXPECT_EQ(bitsOf(before[i].value), bitsOf(after[i].value));
    }
    EXPECT_EQ(3u, rig.list(0, 0).size());
}

// SNPs 0 and 1 lie 50 bp apart on chromosome 3, SNPs 0 and 2 49 bp; SNP 3 is
// on an unknown chromosome, SNP 4 on chromosome 4.
TEST_F(KernelTest, CombinationsTooCloseEnterNoList) {
    const RandomScan scan(31, 5, 10);
    // The same codes and scores as scan, now with a chromosome and position for each SNP. scan
    // only supplies the subject order.
    const ScanTestData located(RandomScan::codes(31, 5, 10), RandomScan::scores(31, 10), {3, 3, 3, 0, 4},
                               {100, 150, 149, 100, 100});
    const Batch batch{{0, 1}, {0, 2}, {0, 3}, {0, 4}};
    // With distance 50, the 49 bp pair is dropped and the 50 bp pair kept, so only pairs closer
    // than the distance are excluded. Distance 0 keeps all four.
    for (unsigned int distance : {50u, 0u}) {
        KernelRig rig(located, scan.order, RigSetup{1, 4, 2, 2, 1, distance, false}, KernelRig::Kind::training);
        rig.train(batch);
        for (unsigned int p = 0; p < 2; ++p) {
            EXPECT_EQ(1u, rig.list(0, p).size()) << "50 bp apart";
            // Slot t receives batch[t], so slot 1 holds {0,2}, the 49 bp pair.
            EXPECT_EQ(distance == 0 ? 1u : 0u, rig.list(1, p).size()) << "49 bp apart, distance " << distance;
            EXPECT_EQ(1u, rig.list(2, p).size()) << "unknown chromosome";
            EXPECT_EQ(1u, rig.list(3, p).size()) << "other chromosomes";
        }
    }
    KernelRig rig(located, scan.order, RigSetup{1, 4, 2, 2, 1, 50, false}, KernelRig::Kind::training);
    rig.train(batch);
    // {1,2} lies 1 bp apart and is dropped too, so slot 1 has met only dropped pairs and its spare
    // value stays at -1.0.
    rig.train(Batch{{1, 2}});
    EXPECT_EQ(0u, rig.list(1, 0).size()) << "a slot that met only dropped combinations";
    EXPECT_EQ(-1.0f, rig.spareValue(1, 0));
}

// Offset k of the m positions from i on takes the draws from ceil(k 2^32 / m)
// up to the next offset's first: floor(2^32 / m) or ceil(2^32 / m) of them.
TEST_F(KernelTest, FullShufflePicksEveryPositionFromIOnwardsEquallyAndNeverN) {
    using Gwas::Vorq::CudaDeviceCore::pickPosition;
    // 2^32 is the number of distinct 32-bit draws.
    const std::uint64_t numDraws = 1ull << 32;
    // With i = 9 and n = 10 only one position is left, so every draw picks 9.
    EXPECT_EQ(9u, pickPosition(9, 10, 0u));
    EXPECT_EQ(9u, pickPosition(9, 10, 0xFFFFFFFFu));
    EXPECT_EQ(2u, pickPosition(2, 5, 0u));
    // With i = 2 and n = 5 there are three positions; the highest draw lands on 4 and never on n.
    EXPECT_EQ(4u, pickPosition(2, 5, 0xFFFFFFFFu));
    const unsigned int i = 3;
    // The sizes run from tiny through just above 2^31 up to the largest m for which n = i + m is
    // still 0xFFFFFFFF.
    const std::vector<std::uint64_t> sizes{1, 2, 3, 7, 1000, 50001, (1ull << 31) + 1, numDraws - 1 - i};
    for (std::uint64_t m : sizes) {
        const auto n = static_cast<unsigned int>(i + m);
        // Gives ceil(k 2^32 / m). For m = 3 the offsets start at 0, 1431655766 and 2863311531, so
        // offset 0 gets the ceiling count and offsets 1 and 2 get the floor count.
        const auto firstDrawOf = [&](std::uint64_t k) { return (k * numDraws + m - 1) / m; };
        std::vector<std::uint64_t> offsets;
        // For large m only the first and last 500 offsets are checked. For small m the two halves
        // overlap and some offsets are checked twice.
        for (std::uint64_t k = 0; k < m && k < 500; ++k) {
            offsets.push_back(k);
            offsets.push_back(m - 1 - k);
        }
        for (std::uint64_t k : offsets) {
            const std::uint64_t first = firstDrawOf(k);
            const std::uint64_t count = firstDrawOf(k + 1) - first;
            EXPECT_TRUE(count == numDraws / m || count == (numDraws + m - 1) / m) << "m " << m << " offset " << k;
            // Both the first and last draw of each range are checked, so any shift of a boundary
            // by one draw fails.
            EXPECT_EQ(i + k, pickPosition(i, n, static_cast<unsigned int>(first))) << "m " << m << " offset " << k;
            EXPECT_EQ(i + k, pickPosition(i, n, static_cast<unsigned int>(first + count - 1)))
                << "m " << m << " offset " << k;
        }
    }
}

// 1e-6 is no float: the kernels' single-precision bounds must answer as the
// comparisons in double precision do, float by float around each bound and
// at the special values.
TEST_F(KernelTest, SinglePrecisionBoundsDecideAsTheDoublePrecisionComparisons) {
    using namespace Gwas::Vorq::CudaDeviceCore;
    const float infinity = std::numeric_limits<float>::infinity();
    // All three double comparisons are false for NaN, so every predicate must reject NaN of either
    // sign. ±max check the ends of the finite range.
    std::vector<float> values{infinity, -infinity, std::nanf(""), -std::nanf(""),
                              std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (float bound : {1e-6f, -1e-6f, 0.0f}) {
        float up = bound;
        float down = bound;
        // Collects 100000 neighbouring floats on each side of every bound, with the bound itself
        // added twice. 1e-6f is not equal to the double 1e-6, so floats between the two must still
        // decide as the double comparison does.
        for (int step = 0; step < 100000; ++step) {
            values.push_back(up);
            values.push_back(down);
            up = std::nextafter(up, infinity);
            down = std::nextafter(down, -infinity);
        }
    }
    // -0.0 >= 0.0 holds in double, so isCaseScore must accept it.
    values.push_back(-0.0f);
    for (float x : values) {
        const double wide = static_cast<double>(x);
        // ASSERT stops at the first disagreement rather than reporting hundreds of thousands of
        // failures.
        ASSERT_EQ(wide > -1e-6, hasNoControlMass(x)) << std::hexfloat << x;
        ASSERT_EQ(wide > 1e-6, exceedsMassBound(x)) << std::hexfloat << x;
        ASSERT_EQ(wide >= 0.0, isCaseScore(x)) << std::hexfloat << x;
    }
}

// A grid that reaches beyond 2^32 thread slots: each slot keeps its high bits.
TEST_F(KernelTest, ThreadSlotsBeyond32BitsKeepTheirHighBits) {
    using Gwas::Vorq::CudaDeviceCore::threadSlot;
    // Block 2^22 times 1024 threads is exactly 2^32, so the slot is correct only if the product is
    // formed in 64 bits.
    Gwas::Vorq::blockDim = dim3(1024);
    Gwas::Vorq::blockIdx = uint3{1u << 22, 0, 0};
    Gwas::Vorq::threadIdx = uint3{5, 0, 0};
    EXPECT_EQ((1ull << 32) + 5, threadSlot());
    Gwas::Vorq::blockIdx = uint3{2147483646u, 0, 0};
    Gwas::Vorq::threadIdx = uint3{1023, 0, 0};
    // The largest case, about 2^41, checks that the upper bits of the block index survive the
    // product.
    EXPECT_EQ(2147483646ull * 1024 + 1023, threadSlot());
}

// Each pair is exchanged on an odd draw of the slot's own generator, which
// continues from task to task.
TEST_F(KernelTest, PairwiseShuffleFollowsTheSlotsGenerator) {
    const std::vector<float> scores{0.5f, -0.25f, 1.5f, -2.0f, 0.75f, -1.0f};
    RandomScan scan(41, 3, 6, scores);
    // Pairwise shuffle on 2 × 3 = 6 slots. Slots 0 to 2 share seed 5 and slots 3 to 5 share seed
    // 7.
    KernelRig rig(scan.data, scan.order, RigSetup{2, 3, 2, 2, 1, 0, true}, KernelRig::Kind::testing);
    const std::vector<unsigned long long> seeds{5, 5, 5, 7, 7, 7};
    rig.initRandStates(seeds);
    const Batch candidates(6, {0, 1});
    for (int task = 0; task < 2; ++task) {
        rig.permute(candidates, std::vector<float>(6, 0.0f));
        for (unsigned long long slot = 0; slot < 6; ++slot) {
            curandStateXORWOW host;
            // Replays on the host the setup initRandStates gives in the standard build: the slot's
            // seed, the slot as subsequence, offset 0.
            curand_init(seeds[slot], slot, 0, &host);
            // Each task uses one draw per pair, three for six subjects, so task 1 first skips the
            // three draws task 0 used.
            for (int skipped = 0; skipped < 3 * task; ++skipped) {
                curand(&host);
            }
            std::vector<float> expected(6);
            for (std::size_t i = 0; i < 6; i += 2) {
                // An odd draw swaps the pair's two scores in the expected row.
                const bool exchange = (curand(&host) & 1u) != 0;
                expected[i] = scores[exchange ? i + 1 : i];
                expected[i + 1] = scores[exchange ? i : i + 1];
            }
            EXPECT_EQ(expected, rig.shuffledRow(slot)) << "slot " << slot << " task " << task;
        }
    }
}

TEST_F(KernelTest, FullShuffleGivesEverySubjectEveryScore) {
    const std::vector<float> scores{1.0f, -1.0f, 2.0f, -2.0f};
    RandomScan scan(51, 3, 4, scores);
    // A full shuffle (isPairwise false) of four scores on four slots.
    KernelRig rig(scan.data, scan.order, RigSetup{1, 4, 2, 1, 1, 0, false}, KernelRig::Kind::testing);
    rig.initRandStates({1, 2, 3, 4});
    std::vector<std::vector<unsigned int>> seen(4, std::vector<unsigned int>(4, 0));
    const Batch candidates(4, {0});
    for (int task = 0; task < 200; ++task) {
        rig.permute(candidates, std::vector<float>(4, 0.0f));
        for (unsigned long long slot = 0; slot < 4; ++slot) {
            const std::vector<float> row = rig.shuffledRow(slot);
            std::vector<float> sorted = row;
            std::sort(sorted.begin(), sorted.end());
            // Every row must be a permutation of the four distinct scores.
            ASSERT_EQ((std::vector<float>{-2.0f, -1.0f, 1.0f, 2.0f}), sorted);
            for (std::size_t subject = 0; subject < 4; ++subject) {
                // The scores are distinct, so the position found identifies which score the
                // subject received.
                const auto score = std::find(scores.begin(), scores.end(), row[subject]) - scores.begin();
                ++seen[subject][static_cast<std::size_t>(score)];
            }
        }
    }
    // 200 tasks on 4 slots make 800 rows, so a uniform shuffle gives each subject-score cell about
    // 200; 140 and 260 are the accepted bounds.
    for (const auto& subject : seen) {
        for (unsigned int count : subject) {
            EXPECT_GT(count, 140u);
            EXPECT_LT(count, 260u);
        }
    }
}

// With scores equal within each pair the pairwise shuffle changes nothing,
// so every task's sum is the observed one.
TEST_F(KernelTest, TaskReachingTheObservedSumIsFlagged) {
    const std::vector<float> scores{0.5f, 0.5f, -0.25f, -0.25f, 1.5f, 1.5f, -2.0f, -2.0f};
    RandomScan scan(61, 4, 8, scores);
    KernelRig rig(scan.data, scan.order, RigSetup{1, 4, 2, 2, 1, 0, true}, KernelRig::Kind::testing);
    rig.initRandStates({1, 2, 3, 4});
    const Batch candidates{{0, 1}, {0, 1}, {0, 1}, {2, 3}};
    const std::vector<float> observed = rig.observedSums(candidates);
    // Nudging observed[1] up one float leaves task 1 short of it, so its flag is 0. Nudging
    // observed[2] down lets task 2 reach it. A NaN target never passes. So a task is flagged when
    // its sum is at least the observed sum.
    const float above = std::nextafter(observed[1], 10.0f);
    const float below = std::nextafter(observed[2], -10.0f);
    EXPECT_EQ((std::vector<unsigned char>{1, 0, 1, 0}),
              rig.permute(candidates, {observed[0], above, below, std::nanf("")}));
    // A two-task launch returns flags for all four slots. Slots 2 and 3 keep the flags from the
    // previous launch, 1 and 0.
    const std::vector<unsigned char> flags = rig.permute(Batch(candidates.begin(), candidates.begin() + 2),
                                                         {observed[0], observed[1]});
    EXPECT_EQ((std::vector<unsigned char>{1, 1, 1, 0}), flags);
}

TEST_F(KernelTest, TasksOfOneCandidateShuffleDifferently) {
    RandomScan scan(71, 3, 12);
    KernelRig rig(scan.data, scan.order, RigSetup{2, 3, 3, 2, 1, 0, false}, KernelRig::Kind::testing);
    // Every slot gets seed 9, so the two tasks of the same candidate differ only by slot.
    rig.initRandStates({9, 9, 9, 9, 9, 9});
    rig.permute(Batch(2, {0, 1}), {0.0f, 0.0f});
    EXPECT_NE(rig.shuffledRow(0), rig.shuffledRow(1));
}

} // namespace
