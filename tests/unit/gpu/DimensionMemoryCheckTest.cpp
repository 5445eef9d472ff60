// The device memory that the training and the testing devices need, and the
// refusal, before any GPU works, of the GPUs whose free memory cannot hold
// them. Built for both permutation tests, whose generators take different
// memory.
#include <gtest/gtest.h>

#include <cuda_runtime_api.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "../NamedCase.h"
#include "../ScanTestData.h"
#include "CudaDevConfs.h"
#include "analysis/gpu/CudaExceptions.h"
#include "analysis/gpu/CudaRuntime.h"
#include "analysis/gpu/DimensionMemoryNeed.h"
#include "analysis/gpu/RegularVorqCudaDeviceTesting.h"
#include "analysis/gpu/RegularVorqCudaDeviceTraining.h"
#include "analysis/gpu/emulated/EmulatedMachine.h"

namespace {

using namespace Gwas::Vorq;
using EmulatedCuda::configureMachine;
using EmulatedCuda::liveAllocations;

// 40 subjects, 10 SNPs of random codes, scores of both signs.
struct FortySubjects {
    FortySubjects() {
        TestRandom random(7);
        const RandomGenotypeInputs inputs(random, 10, 40, 5);
        std::vector<float> scores(40);
        for (float& score : scores) {
            score = static_cast<float>(random.next(2001)) / 1000.0f - 1.0f;
        }
        data.reset(new ScanTestData(inputs.codes, scores));
        std::vector<unsigned int> order;
        std::vector<unsigned int> ctrls;
        for (unsigned int i = 0; i < 40; ++i) {
            (scores[i] >= 0 ? order : ctrls).push_back(i);
        }
        order.insert(order.end(), ctrls.begin(), ctrls.end());
        bundle = data->bundle(order);
    }

    std::unique_ptr<ScanTestData> data;
    boost::shared_ptr<ComputeCoreData> bundle;
};

std::uint64_t usedMemory(int device) {
    std::size_t freeBytes = 0;
    std::size_t totalBytes = 0;
    EXPECT_EQ(cudaSuccess, cudaSetDevice(device));
    EXPECT_EQ(cudaSuccess, cudaMemGetInfo(&freeBytes, &totalBytes));
    return totalBytes - freeBytes;
}

std::string deviceMemory(std::uint64_t bytes) {
    return "devices=1,memory=" + std::to_string(bytes);
}

class DimensionMemoryCheckTest : public ::testing::Test {
protected:
    void TearDown() override {
        configureMachine("");
    }
    // What a testing and a training device of the forty subjects need, and
    // the larger of the two, with the pitch that the machine gives their
    // genotype rows.
    DeviceMemoryNeed testingNeed(unsigned int dim, unsigned int numPartitions) const {
        return RegularVorqCudaDeviceTesting::memoryNeed(*forty.bundle, dim, numPartitions,
                                                        CudaDevice::genotypePitch(0, *forty.bundle));
    }
    DeviceMemoryNeed trainingNeed(unsigned int dim, unsigned int numPartitions, unsigned int numSelEachTrain) const {
        return RegularVorqCudaDeviceTraining::memoryNeed(*forty.bundle, dim, numPartitions, numSelEachTrain,
                                                         CudaDevice::genotypePitch(0, *forty.bundle));
    }
    DimensionMemoryNeed dimensionNeed(unsigned int dim, unsigned int numPartitions,
                                      unsigned int numSelEachTrain) const {
        return DimensionMemoryNeed(trainingNeed(dim, numPartitions, numSelEachTrain), testingNeed(dim, numPartitions));
    }
    FortySubjects forty;
};

struct Layout : NamedCase {
    unsigned int numBlocks;
    unsigned int numThreads;
    unsigned int dim;
    unsigned int numPartitions;
    unsigned int numSelEachTrain;
};

class DeviceMemoryNeedTest : public DimensionMemoryCheckTest, public ::testing::WithParamInterface<Layout> {};

// What a set-up device holds on the emulated machine, whose blocks have
// exactly the size asked for, is the need to the byte.
TEST_P(DeviceMemoryNeedTest, TheNeedIsWhatATestingDeviceHolds) {
    const Layout& layout = GetParam();
    configureMachine("devices=1");
    const std::uint64_t needed = testingNeed(layout.dim, layout.numPartitions)
                                     .bytesFor(static_cast<std::uint64_t>(layout.numBlocks) * layout.numThreads);
    const RegularVorqCudaDeviceTesting device(devConf(0, layout.numBlocks, layout.numThreads), *forty.bundle,
                                              layout.dim, layout.numPartitions, false);
    EXPECT_EQ(needed, usedMemory(0));
}

TEST_P(DeviceMemoryNeedTest, TheNeedIsWhatATrainingDeviceHolds) {
    const Layout& layout = GetParam();
    configureMachine("devices=1");
    const std::uint64_t needed = trainingNeed(layout.dim, layout.numPartitions, layout.numSelEachTrain)
                                     .bytesFor(static_cast<std::uint64_t>(layout.numBlocks) * layout.numThreads);
    const RegularVorqCudaDeviceTraining device(devConf(0, layout.numBlocks, layout.numThreads), *forty.bundle,
                                               layout.dim, layout.numPartitions, 0, layout.numSelEachTrain);
    EXPECT_EQ(needed, usedMemory(0));
}

INSTANTIATE_TEST_SUITE_P(Layouts, DeviceMemoryNeedTest,
                         ::testing::Values(Layout{{"SinglesOn1024Slots"}, 8, 128, 1, 2, 1},
                                           Layout{{"PairsOn1024Slots"}, 4, 256, 2, 5, 3},
                                           Layout{{"TriplesOn600Slots"}, 20, 30, 3, 10, 20}),
                         CaseName());

struct Reserve : NamedCase {
    std::uint64_t numThreadsTotal;
    std::uint64_t bytes;
};

class RuntimeReserveTest : public DimensionMemoryCheckTest, public ::testing::WithParamInterface<Reserve> {};

// On a GPU the need adds to the arrays 2 MiB for the device module, 2 MiB
// for the arrays smaller than that together, and 2 MiB for each array of
// 2 MiB or more: with pairs in 4 partitions, a slot's permuted scores take
// 160 bytes and each of its two Test sum arrays 144.
TEST_P(RuntimeReserveTest, TheModuleAndAGranuleForEachLargeArrayAreReserved) {
    const Reserve& reserve = GetParam();
    configureMachine("devices=1");
    const DeviceMemoryNeed need = testingNeed(2, 4);
    EXPECT_EQ(reserve.bytes, need.bytesOnGpuFor(reserve.numThreadsTotal) - need.bytesFor(reserve.numThreadsTotal));
}

INSTANTIATE_TEST_SUITE_P(Reserves, RuntimeReserveTest,
                         ::testing::Values(Reserve{{"OnlySmallArrays"}, 13107, 4194304},
                                           Reserve{{"PermutedScoresOfAGranule"}, 13108, 6291456},
                                           Reserve{{"TestSumsOfAGranuleToo"}, 14564, 10485760}),
                         CaseName());

// The GPUs of a run whose check failed, as the refusal lists them.
std::vector<Gwas::GpuMemoryFit> fitsOf(const Gwas::CudaScanMemoryException& e) {
    const std::vector<Gwas::GpuMemoryFit>* fits = boost::get_error_info<Gwas::TagGpuMemoryFits>(e);
    return fits == nullptr ? std::vector<Gwas::GpuMemoryFit>() : *fits;
}

// The geometries that the refusal says would fit, each on its GPU.
std::vector<CudaDevConf> fittingConfs(const std::vector<Gwas::GpuMemoryFit>& fits) {
    std::vector<CudaDevConf> confs;
    for (const Gwas::GpuMemoryFit& fit : fits) {
        confs.push_back(devConf(fit.devIdx, static_cast<unsigned int>(fit.fitNumBlocks),
                                static_cast<unsigned int>(fit.fitNumThreads)));
    }
    return confs;
}

// The refusal's words for one GPU that falls short.
std::string shortageText(int devIdx, std::uint64_t memory, std::uint64_t numBlocks, std::uint64_t numThreads,
                         std::uint64_t needed) {
    return "GPU device " + std::to_string(devIdx) + " has " + std::to_string(memory) +
           " bytes of free memory, but scanning with " + std::to_string(numBlocks) + " block(s) of " +
           std::to_string(numThreads) + " thread(s) needs " + std::to_string(needed) + " bytes";
}

// The geometries that fit pass the check, and each GPU's training device and
// then its testing device are set up in its memory.
void expectFittingGeometriesRun(const std::vector<CudaDevConf>& fits, const ComputeCoreData& data,
                                unsigned int numSelEachTrain) {
    EXPECT_NO_THROW(checkDimensionMemory(fits, data, 2, 4, numSelEachTrain));
    for (const CudaDevConf& fit : fits) {
        EXPECT_NO_THROW({ const RegularVorqCudaDeviceTraining device(fit, data, 2, 4, 0, numSelEachTrain); });
        EXPECT_NO_THROW({ const RegularVorqCudaDeviceTesting device(fit, data, 2, 4, false); });
    }
}

// Device 1 cannot hold its testing device: the check refuses the run before
// either device holds anything, and lets it pass in the memory it names.
TEST_F(DimensionMemoryCheckTest, AGpuTooSmallForTestingIsRefusedBeforeAnyWork) {
    const std::uint64_t needed = dimensionNeed(2, 4, 1).bytesOnGpuFor(256);
    configureMachine("devices=2,memory=1073741824/" + std::to_string(needed - 1));
    const std::vector<CudaDevConf> confs{devConf(0, 2, 8), devConf(1, 8, 32)};
    try {
        checkDimensionMemory(confs, *forty.bundle, 2, 4, 1);
        FAIL() << "a testing device beyond the free memory was accepted";
    } catch (const Gwas::CudaScanMemoryException& e) {
        const std::vector<Gwas::GpuMemoryFit> fits = fitsOf(e);
        ASSERT_EQ(2u, fits.size());
        EXPECT_FALSE(fits[0].isShort());
        EXPECT_TRUE(fits[1].isShort());
        EXPECT_EQ(needed, fits[1].bytesNeeded);
    }
    EXPECT_EQ(0u, liveAllocations(0));
    EXPECT_EQ(0u, liveAllocations(1));
    configureMachine("devices=2,memory=1073741824/" + std::to_string(needed));
    EXPECT_NO_THROW(checkDimensionMemory(confs, *forty.bundle, 2, 4, 1));
}

struct Shortage : NamedCase {
    CudaDevConf devConf;
    unsigned int numSelEachTrain;
    // The free memory: enough for this many thread slots, less the given bytes.
    std::uint64_t slots;
    std::uint64_t lessBytes;
    const char* fit;
};

class MemoryShortageTest : public DimensionMemoryCheckTest, public ::testing::WithParamInterface<Shortage> {};

// The refusal names the device, the free and the needed bytes, and options
// that fit: the same threads per block in fewer blocks, or one block of fewer
// threads. That geometry passes the check, and its training device and then
// its testing device are set up in the same memory.
TEST_P(MemoryShortageTest, TheRefusalNamesTheBytesAndAGeometryThatFits) {
    const Shortage& shortage = GetParam();
    const unsigned int k = shortage.numSelEachTrain;
    const DimensionMemoryNeed need = dimensionNeed(2, 4, k);
    const std::uint64_t memory = need.bytesOnGpuFor(shortage.slots) - shortage.lessBytes;
    configureMachine(deviceMemory(memory) + ",multiprocessors=2");
    try {
        checkDimensionMemory({shortage.devConf}, *forty.bundle, 2, 4, k);
        FAIL() << "a dimension beyond the free memory was accepted";
    } catch (const Gwas::CudaScanMemoryException& e) {
        const std::uint64_t numBlocks = shortage.devConf.numBlocks == 0 ? 20 : shortage.devConf.numBlocks;
        const std::uint64_t numThreadsTotal = numBlocks * shortage.devConf.numThreads;
        EXPECT_EQ(shortageText(0, memory, numBlocks, shortage.devConf.numThreads,
                               need.bytesOnGpuFor(numThreadsTotal)) +
                      shortage.fit,
                  e.message());
        const std::vector<Gwas::GpuMemoryFit> fits = fitsOf(e);
        ASSERT_EQ(1u, fits.size());
        if (fits.front().fitNumBlocks != 0) {
            expectFittingGeometriesRun(fittingConfs(fits), *forty.bundle, k);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shortages, MemoryShortageTest,
    ::testing::Values(
        Shortage{{"ThreeBlocksFit"}, devConf(0, 5, 4), 1, 12, 0, ": --dev 0 --blocks 3 --threads 4 would fit."},
        Shortage{{"OneSlotShort"}, devConf(0, 5, 4), 1, 20, 1, ": --dev 0 --blocks 4 --threads 4 would fit."},
        Shortage{{"DefaultBlocks"}, devConf(0, 0, 4), 1, 41, 0, ": --dev 0 --blocks 10 --threads 4 would fit."},
        Shortage{{"FewerThreadsInOneBlock"}, devConf(0, 5, 4), 1, 2, 0,
                 ": --dev 0 --blocks 1 --threads 2 would fit."},
        Shortage{{"NotEvenOneThread"}, devConf(0, 5, 4), 1, 1, 1, ", and not even one thread would fit."},
        // 16384 slots take granules for the permuted scores and both Test
        // sums, which 13107 slots do not need.
        Shortage{{"FewerSlotsWithoutTheRefusedGranules"}, devConf(0, 128, 128), 1, 13107, 0,
                 ": --dev 0 --blocks 102 --threads 128 would fit."},
        Shortage{{"OneThreadWithoutTheRefusedGranules"}, devConf(0, 128, 128), 1, 1, 0,
                 ": --dev 0 --blocks 1 --threads 1 would fit."},
        // Eight combinations kept per training set: a slot's best lists
        // outgrow its permuted scores and generator.
        Shortage{{"TrainingListsTakeMore"}, devConf(0, 5, 4), 8, 12, 0,
                 ": --dev 0 --blocks 3 --threads 4 would fit."},
        Shortage{{"TrainingListsOneSlotShort"}, devConf(0, 5, 4), 8, 20, 1,
                 ": --dev 0 --blocks 4 --threads 4 would fit."},
        Shortage{{"TrainingListsNotEvenOneThread"}, devConf(0, 5, 4), 8, 1, 1,
                 ", and not even one thread would fit."}),
    CaseName());

// One GPU of a run: its geometry, and its free memory as enough for this
// many thread slots less the given bytes (no slots: all of the machine's).
struct GpuOfRun {
    CudaDevConf devConf;
    std::uint64_t slots;
    std::uint64_t lessBytes;
};

struct SeveralGpus : NamedCase {
    std::vector<GpuOfRun> gpus;
    // What follows the GPUs that fall short.
    const char* end;
};

class SeveralGpusShortageTest : public DimensionMemoryCheckTest, public ::testing::WithParamInterface<SeveralGpus> {};

// One refusal names every GPU that falls short, in the run's order, and the
// options of every GPU of the run, those that fit with their own geometry,
// so that they run in place of the command's own.
TEST_P(SeveralGpusShortageTest, OneRefusalNamesEveryShortGpuAndOptionsForAll) {
    const SeveralGpus& run = GetParam();
    const DimensionMemoryNeed need = dimensionNeed(2, 4, 1);
    std::vector<std::uint64_t> memories(2, 1073741824);
    std::vector<CudaDevConf> confs;
    std::string shortages;
    for (const GpuOfRun& gpu : run.gpus) {
        confs.push_back(gpu.devConf);
        if (gpu.slots == 0) {
            continue;
        }
        const std::uint64_t memory = need.bytesOnGpuFor(gpu.slots) - gpu.lessBytes;
        memories[static_cast<std::size_t>(gpu.devConf.devIdx)] = memory;
        const std::uint64_t numThreadsTotal = std::uint64_t(gpu.devConf.numBlocks) * gpu.devConf.numThreads;
        shortages += (shortages.empty() ? "" : "; ") +
                     shortageText(gpu.devConf.devIdx, memory, gpu.devConf.numBlocks, gpu.devConf.numThreads,
                                  need.bytesOnGpuFor(numThreadsTotal));
    }
    configureMachine("devices=2,memory=" + std::to_string(memories[0]) + "/" + std::to_string(memories[1]));
    try {
        checkDimensionMemory(confs, *forty.bundle, 2, 4, 1);
        FAIL() << "GPUs beyond their free memory were accepted";
    } catch (const Gwas::CudaScanMemoryException& e) {
        EXPECT_EQ(shortages + run.end, e.message());
        const std::vector<Gwas::GpuMemoryFit> fits = fitsOf(e);
        ASSERT_EQ(confs.size(), fits.size());
        const bool everyGpuFits = std::all_of(fits.begin(), fits.end(),
                                              [](const Gwas::GpuMemoryFit& fit) { return fit.fitNumBlocks != 0; });
        if (everyGpuFits) {
            expectFittingGeometriesRun(fittingConfs(fits), *forty.bundle, 1);
        }
    }
    EXPECT_EQ(0u, liveAllocations(0));
    EXPECT_EQ(0u, liveAllocations(1));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SeveralGpusShortageTest,
    ::testing::Values(
        SeveralGpus{{"BothShort"},
                    {{devConf(0, 5, 4), 12, 0}, {devConf(1, 5, 4), 2, 0}},
                    ": --dev 0 --blocks 3 --threads 4 --dev 1 --blocks 1 --threads 2 would fit."},
        SeveralGpus{{"OneFitsWithItsOwnGeometry"},
                    {{devConf(0, 2, 8), 0, 0}, {devConf(1, 8, 32), 100, 0}},
                    ": --dev 0 --blocks 2 --threads 8 --dev 1 --blocks 3 --threads 32 would fit."},
        SeveralGpus{{"InTheRunsOrder"},
                    {{devConf(1, 5, 4), 12, 0}, {devConf(0, 3, 16), 0, 0}},
                    ": --dev 1 --blocks 3 --threads 4 --dev 0 --blocks 3 --threads 16 would fit."},
        // No options run while one GPU cannot hold one thread.
        SeveralGpus{{"OneWithoutRoomForAThread"},
                    {{devConf(0, 5, 4), 12, 0}, {devConf(1, 5, 4), 1, 1}},
                    ", and not even one thread would fit."}),
    CaseName());

TEST_F(DimensionMemoryCheckTest, AGeometryTheGpuCannotRunIsRefusedWithTheDevice) {
    configureMachine("devices=2");
    try {
        checkDimensionMemory({devConf(0, 1, 4), devConf(1, 1, 2048)}, *forty.bundle, 2, 4, 1);
        FAIL() << "2048 threads per block were accepted";
    } catch (const Gwas::CudaGeometryException& e) {
        EXPECT_EQ(1, *boost::get_error_info<Gwas::TagDevIdx>(e));
    }
}

} // namespace
