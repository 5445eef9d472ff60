// The set-up of one GPU for a scan on the emulated machine: launch geometry,
// the refusals of the set-up, the release of what was allocated when it
// fails, the published constants and the data laid out for training.
#include <gtest/gtest.h>

#include <cuda_runtime_api.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../NamedCase.h"
#include "../ScanTestData.h"
#include "CudaDevConfs.h"
#include "analysis/core/HostRandom.h"
#include "analysis/scores/Score.h"
#include "data/GeneralExceptions.h"
#include "analysis/gpu/CudaCheck.h"
#include "analysis/gpu/CudaExceptions.h"
#include "analysis/gpu/CudaScanDevice.h"
#include "analysis/gpu/LaunchGeometry.h"
#include "analysis/gpu/RandSeedArray.h"
#include "analysis/gpu/RegularVorqCudaDeviceTesting.h"
#include "analysis/gpu/RegularVorqCudaDeviceTraining.h"
#include "analysis/gpu/SelEachTrainBuffer.h"
#include "analysis/gpu/emulated/EmulatedMachine.h"

namespace Gwas {
namespace Vorq {
namespace CudaDeviceCore {
// The device unit's variables, ordinary globals on the emulated machine.
extern unsigned int numSubjects;
// Each of these is read back with publishedOn after a device is built; a value left over from
// another device or an earlier test would show up as a mismatch there.
extern unsigned int scanDim;
extern unsigned int numGenotypes;
extern unsigned int numPartitions;
extern unsigned int numCases;
extern unsigned int numCtrls;
extern unsigned int shortestSnpDist;
extern float scoreRatio;
extern unsigned long long numThreadsTotal;
extern unsigned long long sumCaseScoresEachGenotypeTestSliceLen;
extern unsigned long long sumCtrlScoresEachGenotypeTestSliceLen;
extern float* scores;
extern unsigned long long selEachTrainSnpCombinationsSliceLen;
extern unsigned long long selEachTrainSnpCombinationsBoxLen;
extern unsigned long long selEachTrainSumAbsTrueScoresSliceLen;
extern unsigned int numSelEachTrainSetByUser;
extern bool isPairwise;
extern unsigned long long shuffledScoresPitch;
} // namespace CudaDeviceCore
} // namespace Vorq
} // namespace Gwas

namespace {

using namespace Gwas::Vorq;
using EmulatedCuda::configureMachine;
using EmulatedCuda::liveAllocations;

// A scanning device alone: the part of a training device that this file tests.
class ScanDevice : public CudaScanDevice {
public:
    // The fifth argument is the shortest SNP distance: TwoDevicesKeepTheirOwnConstants passes 50
    // and 70 and reads them back from shortestSnpDist.
    ScanDevice(const CudaDevConf& conf, const ComputeCoreData& data, unsigned int dim, unsigned int partitions,
               unsigned int distance = 0)
        : CudaScanDevice(conf, data, dim, partitions, distance) {}
};

// Selects the device and then copies the symbol from it, so each device's own copy of the globals
// is read. The value is zero-initialized, so a failed copy returns a default value and is also
// reported as a test failure.
template <class T>
T publishedOn(int device, const T& symbol) {
    T value{};
    EXPECT_EQ(cudaSuccess, cudaSetDevice(device));
    EXPECT_EQ(cudaSuccess, cudaMemcpyFromSymbol(&value, &symbol, sizeof value, 0, cudaMemcpyDeviceToHost));
    return value;
}

// Ten SNPs, four subjects: subject i has code i % 3 at every SNP but SNP 0,
// where it has code 3 - i (3 is missing).
struct FourSubjects {
    // The codes are indexed by SNP and then by subject. Every SNP starts as the row 0, 1, 2, 0,
    // and SNP 0 is then replaced, so the default gives ten SNPs of four subjects.
    explicit FourSubjects(std::vector<float> scores, std::uint32_t numSnps = 10) {
        std::vector<std::vector<int>> codes(numSnps, std::vector<int>{0, 1, 2, 0});
        codes[0] = {3, 2, 1, 0};
        data.reset(new ScanTestData(codes, scores));
    }
    std::unique_ptr<ScanTestData> data;
};

// Returns -1 when the exception carries no device index, so tests that expect 0 or 1 still fail
// when the tag is missing.
int devIdxOf(const Gwas::Exception& e) {
    const int* devIdx = boost::get_error_info<Gwas::TagDevIdx>(e);
    return devIdx ? *devIdx : -1;
}

class CudaDeviceSetUpTest : public ::testing::Test {
protected:
    // Resets the emulated machine so that the device counts and injected faults of one test do not
    // carry into the next.
    void TearDown() override {
        configureMachine("");
    }
    // Two scores are non-negative and two are negative, so the default data has two cases and two
    // controls.
    FourSubjects four{{2.0f, 1.0f, -1.0f, -3.0f}};
};

TEST_F(CudaDeviceSetUpTest, DefaultBlocksAreTenPerMultiprocessor) {
    configureMachine("devices=2,multiprocessors=14/3");
    const auto bundle = four.data->bundle({0, 1, 2, 3});
    {
        const ScanDevice device(devConf(0, 0, 128), *bundle, 2, 2);
        // With 0 blocks requested, the default of ten blocks per multiprocessor applies: 10 × 14 =
        // 140 blocks, and 140 × 128 threads = 17920.
        EXPECT_EQ(140u, device.numBlocks);
        EXPECT_EQ(17920u, device.numThreadsTotal);
        EXPECT_EQ(17920u, publishedOn(0, CudaDeviceCore::numThreadsTotal));
    }
    // When blocks are given explicitly they are kept as they are: 3 blocks of 5 threads give 15
    // slots, and the 3 multiprocessors of device 1 play no part.
    const ScanDevice device(devConf(1, 3, 5), *bundle, 2, 2);
    EXPECT_EQ(3u, device.numBlocks);
    EXPECT_EQ(15u, device.numThreadsTotal);
}

TEST_F(CudaDeviceSetUpTest, ConstantsAndSizesOfADimension) {
    configureMachine("devices=1,multiprocessors=14");
    const auto bundle = four.data->bundle({0, 1, 2, 3});
    {
        const ScanDevice device(devConf(0, 0, 128), *bundle, 2, 10);
        // Two SNP indices of 4 bytes each give 8 bytes for a combination; for dimension 3 below,
        // the same rule gives 12.
        EXPECT_EQ(8u, device.snpCombinationBytes);
        EXPECT_EQ(9u, publishedOn(0, CudaDeviceCore::numGenotypes));
        // The slice length is one entry per thread and genotype: 17920 × 9 = 161280.
        EXPECT_EQ(161280u, publishedOn(0, CudaDeviceCore::sumCaseScoresEachGenotypeTestSliceLen));
        EXPECT_EQ(161280u, publishedOn(0, CudaDeviceCore::sumCtrlScoresEachGenotypeTestSliceLen));
        // The array holds one slice for each of the 10 partitions, with a float per entry.
        EXPECT_EQ(161280u * 10 * sizeof(float), device.sumCaseScoresEachGenotypeTest->bytes);
        EXPECT_EQ(2u * 17920 * sizeof(unsigned int), device.snpCombinationsHost->bytes);
        // The width rounds up to whole bytes: 10 SNPs need 3 bytes and 8 SNPs need 2, with one row
        // per subject.
        EXPECT_EQ(3u, device.genotypes->width);
        EXPECT_EQ(4u, device.genotypes->height);
        EXPECT_GE(device.genotypes->pitch, 3u);
    }
    const ScanDevice device(devConf(0, 1, 4), *bundle, 3, 10);
    EXPECT_EQ(12u, device.snpCombinationBytes);
    EXPECT_EQ(27u, publishedOn(0, CudaDeviceCore::numGenotypes));
    FourSubjects eightSnps({2.0f, 1.0f, -1.0f, -3.0f}, 8);
    const auto eightBundle = eightSnps.data->bundle({0, 1, 2, 3});
    const ScanDevice eight(devConf(0, 1, 4), *eightBundle, 1, 2);
    EXPECT_EQ(2u, eight.genotypes->width);
}

TEST_F(CudaDeviceSetUpTest, TwoDevicesKeepTheirOwnConstants) {
    configureMachine("devices=2");
    const auto bundle = four.data->bundle({0, 1, 2, 3});
    // Each device gets different dimensions, partitions, geometry and distance, so every value
    // read back shows which device it came from: 1 × 4 = 4 and 2 × 3 = 6 thread slots.
    const ScanDevice first(devConf(0, 1, 4), *bundle, 2, 3, 50);
    const ScanDevice second(devConf(1, 2, 3), *bundle, 3, 4, 70);
    EXPECT_EQ(9u, publishedOn(0, CudaDeviceCore::numGenotypes));
    EXPECT_EQ(27u, publishedOn(1, CudaDeviceCore::numGenotypes));
    EXPECT_EQ(3u, publishedOn(0, CudaDeviceCore::numPartitions));
    EXPECT_EQ(4u, publishedOn(1, CudaDeviceCore::numPartitions));
    EXPECT_EQ(4u, publishedOn(0, CudaDeviceCore::numThreadsTotal));
    EXPECT_EQ(6u, publishedOn(1, CudaDeviceCore::numThreadsTotal));
    EXPECT_EQ(50u, publishedOn(0, CudaDeviceCore::shortestSnpDist));
    EXPECT_EQ(70u, publishedOn(1, CudaDeviceCore::shortestSnpDist));
    EXPECT_EQ(first.scores->devPtr, publishedOn(0, CudaDeviceCore::scores));
    EXPECT_EQ(second.scores->devPtr, publishedOn(1, CudaDeviceCore::scores));
}

TEST_F(CudaDeviceSetUpTest, TrainingDataInSubjectOrder) {
    configureMachine("devices=1");
    // The bundle puts subjects 1, 0, 3, 2 at positions 0 to 3, so the training layout follows this
    // order rather than the data order.
    const auto bundle = four.data->bundle({1, 0, 3, 2});
    const ScanDevice device(devConf(0, 1, 4), *bundle, 2, 2);
    EXPECT_EQ(2u, publishedOn(0, CudaDeviceCore::numCases));
    EXPECT_EQ(2u, publishedOn(0, CudaDeviceCore::numCtrls));
    EXPECT_EQ(4u, publishedOn(0, CudaDeviceCore::numSubjects));
    // The score sums here are 2 + 1 = 3 and -1 - 3 = -4, and 3 / -4 gives the -0.75 expected.
    EXPECT_EQ(-0.75f, publishedOn(0, CudaDeviceCore::scoreRatio));

    std::vector<float> scores(4);
    device.scores->copyToHost(scores.data(), 4);
    // Read position by position, the scores of subjects 1, 0, 3, 2 are 1, 2, -3, -1.
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f, -3.0f, -1.0f}), scores);
    std::vector<unsigned char> rows(device.genotypes->pitch * 4);
    ASSERT_EQ(cudaSuccess, cudaMemcpy(rows.data(), device.genotypes->devPtr, rows.size(), cudaMemcpyDeviceToHost));
    // Position 0 holds subject 1: code 2 at SNP 0, then 1 at every other SNP.
    EXPECT_EQ(0x56, rows[0]);
    // Position 2 holds subject 3: code 0 at SNP 0, then 0.
    EXPECT_EQ(0x00, rows[2 * device.genotypes->pitch]);
    // Position 3 holds subject 2: code 1 at SNP 0, then 2.
    EXPECT_EQ(0xA9, rows[3 * device.genotypes->pitch]);

    // Positions 0 and 2 in partition 0, 1 and 3 in partition 1, controls subtracted.
    std::vector<float> sums(2);
    // Partition 0 takes positions 0 and 2, scores 1 and -3, for 1 + 3 = 4. Partition 1 takes
    // positions 1 and 3, scores 2 and -1, for 2 + 1 = 3.
    device.sumAbsScoresEachTest->copyToHost(sums.data(), 2);
    EXPECT_EQ((std::vector<float>{4.0f, 3.0f}), sums);
}

TEST_F(CudaDeviceSetUpTest, TrainingListsStartEmpty) {
    configureMachine("devices=1,multiprocessors=14");
    const auto bundle = four.data->bundle({0, 1, 2, 3});
    // This device has 140 blocks of 128 threads, that is 17920 slots, with dimension 2, 10
    // partitions, distance 0 and one selection per training set.
    const RegularVorqCudaDeviceTraining device(devConf(0, 0, 128), *bundle, 2, 10, 0, 1);
    EXPECT_EQ(1u, publishedOn(0, CudaDeviceCore::numSelEachTrainSetByUser));
    // 35840 is 17920 slots times the 2 indices of a combination.
    EXPECT_EQ(35840u, publishedOn(0, CudaDeviceCore::selEachTrainSnpCombinationsSliceLen));
    EXPECT_EQ(71680u, publishedOn(0, CudaDeviceCore::selEachTrainSnpCombinationsBoxLen));
    EXPECT_EQ(35840u, publishedOn(0, CudaDeviceCore::selEachTrainSumAbsTrueScoresSliceLen));
    // 358400 is 35840 × 10 partitions; every entry must start at -1.
    std::vector<float> values(358400);
    device.selEachTrainSumAbsTrueScores->copyToHost(values.data(), values.size());
    EXPECT_EQ(std::vector<float>(358400, -1.0f), values);
    // The counts are filled with 7 before the copy, so the zeros expected afterwards must come
    // from the device and not from the vector's own initial value.
    std::vector<unsigned int> counts(179200, 7);
    device.selEachTrainNumSelected->copyToHost(counts.data(), counts.size());
    EXPECT_EQ(std::vector<unsigned int>(179200, 0), counts);

    // The host buffer built with the same dimension, partitions and selection count starts in the
    // same way: 2 × 10 = 20 entries of -1 and 10 counts of 0.
    const SelEachTrainBuffer buffer(2, 10, 1);
    EXPECT_EQ(std::vector<float>(20, -1.0f), buffer.sumAbsTrueScores);
    EXPECT_EQ(std::vector<unsigned int>(10, 0), buffer.numSelected);
    EXPECT_EQ(4u, buffer.partitionLen);
}

TEST_F(CudaDeviceSetUpTest, ABatchBeyondTheThreadSlotsIsRefused) {
    // Any launch on this machine would fail, so the size check must come before the launch for the
    // batch exception to be the one raised.
    configureMachine("devices=1,failLaunch=1");
    const auto bundle = four.data->bundle({0, 1, 2, 3});
    RegularVorqCudaDeviceTraining device(devConf(0, 1, 4), *bundle, 1, 2, 0, 1);
    // One block of 4 threads gives 4 slots, so a batch of 5 is one item too many.
    device.batchSize = 5;
    try {
        device.launchBatch();
        FAIL() << "a batch of 5 items was launched on 4 slots";
    } catch (const Gwas::CudaBatchTooLargeException& e) {
        EXPECT_STREQ("A batch of 5 items exceeds the 4 thread slots of GPU device 0.", e.what());
    }
}

TEST_F(CudaDeviceSetUpTest, TestingDataInDataOrderWithTheSubjectOrder) {
    configureMachine("devices=1");
    const auto bundle = four.data->bundle({2, 0, 3, 1});
    // The last argument sets isPairwise, which is checked as published on the next line.
    const RegularVorqCudaDeviceTesting device(devConf(0, 1, 4), *bundle, 2, 2, true);
    EXPECT_TRUE(publishedOn(0, CudaDeviceCore::isPairwise));
    EXPECT_EQ(16u, publishedOn(0, CudaDeviceCore::shuffledScoresPitch));
    std::vector<unsigned int> order(4);
    device.shuffleMap->copyToHost(order.data(), 4);
    // The shuffle map holds the bundle's subject order, while the scores and genotype rows below
    // stay in data order.
    EXPECT_EQ((std::vector<unsigned int>{2, 0, 3, 1}), order);
    std::vector<float> scores(4);
    device.scores->copyToHost(scores.data(), 4);
    EXPECT_EQ((std::vector<float>{2.0f, 1.0f, -1.0f, -3.0f}), scores);
    std::vector<unsigned char> rows(device.genotypes->pitch * 4);
    ASSERT_EQ(cudaSuccess, cudaMemcpy(rows.data(), device.genotypes->devPtr, rows.size(), cudaMemcpyDeviceToHost));
    // Row 0 holds subject 0: code 3 at SNP 0, then 0; row 1 subject 1.
    EXPECT_EQ(0x03, rows[0]);
    EXPECT_EQ(0x56, rows[device.genotypes->pitch]);
    EXPECT_EQ(4u, device.extremeCountPtrs.size());
}

TEST_F(CudaDeviceSetUpTest, PartitionsOfPositionsNotOfCasesAndControls) {
    configureMachine("devices=1");
    // These are three cases followed by two controls, split over 2 partitions.
    std::vector<float> scores{5.0f, 3.0f, 2.0f, -1.0f, -4.0f};
    std::vector<std::vector<int>> codes(4, std::vector<int>(5, 1));
    ScanTestData data(codes, scores);
    const auto bundle = data.bundle({0, 1, 2, 3, 4});
    const ScanDevice device(devConf(0, 1, 4), *bundle, 1, 2);
    std::vector<float> sums(2);
    device.sumAbsScoresEachTest->copyToHost(sums.data(), 2);
    // Positions alternate between partitions: positions 0, 2, 4 give 5 + 2 + 4 = 11 and positions
    // 1, 3 give 3 + 1 = 4. Splitting cases and controls separately would give 5 + 2 + 1 = 8 and 3
    // + 4 = 7.
    EXPECT_EQ((std::vector<float>{5.0f + 2.0f + 4.0f, 3.0f + 1.0f}), sums);
}

TEST_F(CudaDeviceSetUpTest, ScoresWithoutNegativeMassNeedNoRatio) {
    configureMachine("devices=1");
    // Scores with no negative part are accepted. Scores with no positive part, below, are refused
    // with device 0 named.
    FourSubjects nonNegative({2.0f, 1.0f, 0.0f, 3.0f});
    const auto bundle = nonNegative.data->bundle({0, 1, 2, 3});
    EXPECT_NO_THROW(ScanDevice(devConf(0, 1, 4), *bundle, 1, 2));

    FourSubjects nonPositive({-2.0f, -1.0f, -0.5f, -3.0f});
    const auto negativeBundle = nonPositive.data->bundle({0, 1, 2, 3});
    try {
        ScanDevice device(devConf(0, 1, 4), *negativeBundle, 1, 2);
        FAIL() << "scores without positive mass were accepted";
    } catch (const ScoresLackPolymorphismException& e) {
        EXPECT_EQ(0, devIdxOf(e));
    }
}

TEST_F(CudaDeviceSetUpTest, AnUnknownDeviceIsInvalid) {
    configureMachine("devices=2");
    const auto bundle = four.data->bundle({0, 1, 2, 3});
    try {
        // There are only two devices, 0 and 1, so index 7 must be refused and named in the
        // exception.
        ScanDevice device(devConf(7, 1, 4), *bundle, 1, 2);
        FAIL() << "device 7 was accepted";
    } catch (const Gwas::CudaDeviceInvalidException& e) {
        EXPECT_EQ(7, devIdxOf(e));
        EXPECT_STREQ("GPU device 7 is not a valid CUDA device.", e.what());
    }
}

TEST_F(CudaDeviceSetUpTest, RefusedSelectionsBecomeTheirExceptions) {
    const auto bundle = four.data->bundle({0, 1, 2, 3});
    // The first configuration makes selecting device 1 fail with an error that maps to its own
    // exception. The second configuration uses a different error, which becomes the general
    // selection failure.
    configureMachine("devices=2,setDeviceError=708@1");
    EXPECT_THROW(ScanDevice(devConf(1, 1, 4), *bundle, 1, 2), Gwas::CudaDeviceSetOnActiveProcessException);
    configureMachine("devices=2,setDeviceError=35");
    try {
        ScanDevice device(devConf(1, 1, 4), *bundle, 1, 2);
        FAIL() << "a failed selection was accepted";
    } catch (const Gwas::FailedToSetCudaDeviceException& e) {
        EXPECT_EQ(1, devIdxOf(e));
        EXPECT_STREQ("Unable to set GPU device 1.", e.what());
    }
}

TEST_F(CudaDeviceSetUpTest, WithoutHostMappingNothingIsAllocated) {
    // The first allocation would fail: the refusal must come before it.
    configureMachine("devices=2,mapHostMemory=1/0,failAllocation=1");
    const auto bundle = four.data->bundle({0, 1, 2, 3});
    try {
        ScanDevice device(devConf(1, 1, 4), *bundle, 1, 2);
        FAIL() << "a device without host mapping was accepted";
    } catch (const Gwas::CudaZeroCopyNotSupportedException& e) {
        EXPECT_EQ(1, devIdxOf(e));
        EXPECT_STREQ("Zero-copy is not supported on GPU device 1.", e.what());
    }
    // The refused set-up must leave no allocation on device 1.
    EXPECT_EQ(0u, liveAllocations(1));
}

// The devices of each kind, the allocations each makes and which of them
// are mapped host memory (counted from 1).
struct AllocatingDevice : NamedCase {
    // Builds a device of one kind on device 1 and destroys it when it returns.
    void (*setUp)(const ComputeCoreData& data);
    int numAllocations;
    // These positions are 1-based and mark the allocations whose failure raises
    // NoHostMemoryException rather than the device-memory exception.
    std::vector<int> hostAllocations;
};

class AllocationFailureTest : public ::testing::TestWithParam<AllocatingDevice> {
protected:
    void TearDown() override {
        configureMachine("");
    }
    FourSubjects four{{2.0f, 1.0f, -1.0f, -3.0f}};
};

// Whichever allocation fails, the set-up ends naming the device and nothing
// it allocated before stays held.
TEST_P(AllocationFailureTest, AFailedAllocationReleasesTheOthersAndNamesTheDevice) {
    const AllocatingDevice& kind = GetParam();
    const auto bundle = four.data->bundle({0, 1, 2, 3});
    // Each allocation from the first to the last is failed in turn. The exception type must match
    // whether that allocation is on the host, and nothing may stay allocated afterwards.
    for (int n = 1; n <= kind.numAllocations; ++n) {
        const bool onHost = std::count(kind.hostAllocations.begin(), kind.hostAllocations.end(), n) != 0;
        configureMachine("devices=2,failAllocation=" + std::to_string(n));
        try {
            kind.setUp(*bundle);
            FAIL() << "allocation " << n << " failed unnoticed";
        } catch (const Gwas::NoHostMemoryException& e) {
            EXPECT_TRUE(onHost) << "allocation " << n;
            EXPECT_EQ(1, devIdxOf(e));
        } catch (const Gwas::CudaDeviceMemAllocException& e) {
            EXPECT_FALSE(onHost) << "allocation " << n;
            EXPECT_EQ(1, devIdxOf(e));
            EXPECT_STREQ("There's not enough memory on GPU device 1", e.what());
        }
        EXPECT_EQ(0u, liveAllocations(1)) << "allocation " << n;
    }
    // Failing the allocation one past the count must not throw, which shows that the set-up makes
    // exactly numAllocations allocations.
    configureMachine("devices=2,failAllocation=" + std::to_string(kind.numAllocations + 1));
    EXPECT_NO_THROW(kind.setUp(*bundle));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AllocationFailureTest,
    ::testing::Values(
        AllocatingDevice{{"Scan"},
                         [](const ComputeCoreData& data) { ScanDevice device(devConf(1, 1, 4), data, 2, 3); },
                         13,
                         {4}},
        AllocatingDevice{
            {"Training"},
            [](const ComputeCoreData& data) {
                RegularVorqCudaDeviceTraining device(devConf(1, 1, 4), data, 2, 3, 0, 2);
            },
            16,
            {4}},
        // The three seed arrays of the generators are the 13th to the 15th.
        AllocatingDevice{
            {"Testing"},
            [](const ComputeCoreData& data) {
                RegularVorqCudaDeviceTesting device(devConf(1, 1, 4), data, 2, 3, false);
            },
            18,
            {4, 17, 18}}),
    CaseName());

TEST_F(CudaDeviceSetUpTest, GeometriesTheDeviceCannotRunAreRefused) {
    configureMachine("devices=1");
    const auto bundle = four.data->bundle({0, 1, 2, 3});
    try {
        // A block of 2048 threads is more than this device can run, so it is refused before
        // anything is allocated.
        ScanDevice device(devConf(0, 1, 2048), *bundle, 1, 2);
        FAIL() << "2048 threads per block were accepted";
    } catch (const Gwas::CudaGeometryException& e) {
        EXPECT_EQ(0, devIdxOf(e));
        EXPECT_EQ(0u, liveAllocations(0));
        EXPECT_EQ(0u, std::string(e.what()).find("GPU device 0 cannot run 1 block(s) of 2048 thread(s)"))
            << e.what();
    }
    // A block of zero threads is refused in the same way.
    EXPECT_THROW(ScanDevice(devConf(0, 1, 0), *bundle, 1, 2), Gwas::CudaGeometryException);
}

// A GPU that allowed blocks of 2048 threads: the kernels' launch bounds are
// for 1024, so a larger block is refused before anything is launched.
TEST_F(CudaDeviceSetUpTest, BlocksBeyondTheKernelsLaunchBoundsAreRefused) {
    cudaDeviceProp properties{};
    properties.multiProcessorCount = 4;
    properties.maxGridSize[0] = 2147483647;
    properties.maxThreadsPerBlock = 2048;
    // With 0 blocks, the default is 10 × 4 multiprocessors = 40 blocks, and 40 × 1024 = 40960
    // threads.
    const LaunchGeometry geometry = launchGeometryOf(0, 1024, properties);
    EXPECT_EQ(40u, geometry.numBlocks);
    EXPECT_EQ(40960u, geometry.numThreadsTotal);
    try {
        // The properties would allow 2048 threads per block, but the limit given in the message is
        // 1024.
        launchGeometryOf(0, 2048, properties);
        FAIL() << "a block beyond the launch bounds was accepted";
    } catch (Gwas::CudaGeometryException& e) {
        // The exception is caught by non-const reference so that a device index can be attached,
        // and the message then names device 2.
        e << Gwas::TagDevIdx(2);
        EXPECT_STREQ("GPU device 2 cannot run 40 block(s) of 2048 thread(s): it allows 1 to 2147483647 blocks and "
                     "1 to 1024 threads per block.",
                     e.what());
    }
}

TEST_F(CudaDeviceSetUpTest, AFailedRuntimeCallNamesTheDeviceAndTheError) {
    try {
        // Device 3 and the call name are carried into both the tag and the message. Only the start
        // of the message is compared.
        checkCuda(cudaErrorInvalidValue, 3, "cudaMemcpy");
        FAIL() << "an error passed";
    } catch (const Gwas::CudaCallFailedException& e) {
        EXPECT_EQ(3, devIdxOf(e));
        EXPECT_EQ(0u, std::string(e.what()).find("The CUDA runtime failed on GPU device 3: cudaMemcpy returned "
                                                   "cudaErrorInvalidValue ("))
            << e.what();
    }
    // On success, checkCuda must not throw.
    EXPECT_NO_THROW(checkCuda(cudaSuccess, 3, "cudaMemcpy"));
}

TEST_F(CudaDeviceSetUpTest, ReleasingOnALostDeviceDoesNotThrow) {
    configureMachine("devices=2");
    // The array lives on device 1 while the machine has two devices. The reconfiguration below
    // removes device 1 before the array is released.
    std::unique_ptr<CudaDevArray<float>> array(new CudaDevArray<float>(1, 8));
    configureMachine("devices=1");
    EXPECT_NO_THROW(array.reset());
}

TEST_F(CudaDeviceSetUpTest, SeedsAreTheLowFifteenBitsOfEachDrawShifted) {
    EXPECT_EQ(0u, randSeedValue(0));
    // The seed value of 1 is 2^49. That of 32767 is 32767 × 2^49, and 32768 has no bits in its low
    // fifteen, so it gives 0.
    EXPECT_EQ(562949953421312u, randSeedValue(1));
    EXPECT_EQ(18446181123756130304u, randSeedValue(32767));
    EXPECT_EQ(0u, randSeedValue(32768));
    // 2147483647 has the same low fifteen bits as 32767, so it gives the same seed value.
    EXPECT_EQ(18446181123756130304u, randSeedValue(2147483647));

    configureMachine("devices=2");
    // Reseeding with 5 before both the expected values and the array makes createRandSeedArray
    // draw the same six numbers from hostRandom.
    hostRandom.reseed(5);
    std::vector<unsigned long long> expected(6);
    for (unsigned long long& value : expected) {
        value = randSeedValue(hostRandom.next());
    }
    hostRandom.reseed(5);
    const auto seeds = createRandSeedArray(1, 6);
    std::vector<unsigned long long> values(6);
    seeds->copyToHost(values.data(), 6);
    EXPECT_EQ(expected, values);
    // The array records the device it was created on.
    EXPECT_EQ(1, seeds->devIdx);
}

} // namespace
