/*
 * Sets up one GPU for testing and stages its batches. The constructor uploads the genotypes,
 * scores and shuffle map and sets up the per-slot random state. It then allocates the per-slot
 * shuffled-score rows and the host arrays for observed sums and extreme flags, publishing each to
 * the device module. memoryNeed prices the same allocations in the same order. The testing passes
 * then fill a batch, launch one of the two kernels and read the results after waiting, with
 * VORQ_HOST_SEEDED_PERMUTATION choosing host-drawn per-slot numbers or device generator states.
 */
#include "RegularVorqCudaDeviceTesting.h"

#include <algorithm>
#include <vector>

#include "RandSeedArray.h"
#include "analysis/core/HostRandom.h"

namespace Gwas {
namespace Vorq {

RegularVorqCudaDeviceTesting::RegularVorqCudaDeviceTesting(const CudaDevConf& devConf, const ComputeCoreData& data,
                                                           unsigned int dim, unsigned int partitions,
                                                           bool isPairwise)
    : CudaDevice(devConf, data, dim, partitions) {
    try {
        setUp_(data, isPairwise);
    } catch (Exception& e) {
        // A set-up failure is tagged with this device's index; because the constructor throws, the
        // destructor below does not run.
        e << TagDevIdx(devIdx);
        throw;
    }
}

RegularVorqCudaDeviceTesting::~RegularVorqCudaDeviceTesting() {
    // Runs before any array member is released, since members are destroyed after the destructor
    // body.
    finishDeviceWorkQuietly(devIdx);
}

DeviceMemoryNeed RegularVorqCudaDeviceTesting::memoryNeed(const ComputeCoreData& data, unsigned int dim,
                                                          unsigned int partitions, std::uint64_t genotypePitch) {
    DeviceMemoryNeed need = memoryNeed_(data, dim, partitions, genotypePitch);
    const std::uint64_t numSubjects = data.numSubjects();
    // The shuffle map: one unsigned int per subject, not per slot.
    need.allocate({numSubjects * sizeof(unsigned int), 0});
#ifdef VORQ_HOST_SEEDED_PERMUTATION
    // nextRandNums: one unsigned int per slot.
    need.allocate({0, sizeof(unsigned int)});
#else
    need.allocate({0, sizeof(curandStateXORWOW)});
    // The generators' seed arrays are released before the shuffled scores
    // are allocated.
    const ArrayBytes seeds{0, sizeof(unsigned long long)};
    // These are the seeds, subsequences and offsets arrays of initRandStates_, each holding one
    // value per slot. They are allocated and then released so that fullest_ counts them alongside
    // the generator states.
    for (int i = 0; i < 3; ++i) {
        need.allocate(seeds);
    }
    for (int i = 0; i < 3; ++i) {
        need.release(seeds);
    }
#endif
    // One row of numSubjects floats per slot: with 1000 subjects and 4096 slots, that is 16384000
    // bytes.
    need.allocate({0, numSubjects * sizeof(float)});
    return need;
}

void RegularVorqCudaDeviceTesting::setUp_(const ComputeCoreData& data, bool isPairwise) {
    using CudaDeviceCore::Variable;
    setCudaDevice(devIdx);
    publish_(Variable::isPairwise, isPairwise);
    const std::uint32_t numSubjects = data.numSubjects();
    genotypes->copyFromHost(data.genotype->genotypes().get(), data.genotype->bytesPerSubject());
    scores->copyFromHost(data.score->values().get(), numSubjects);
    shuffleMap.reset(new CudaDevArray<unsigned int>(devIdx, numSubjects));
    shuffleMap->copyFromHost(data.shuffleMap, numSubjects);
    publish_(Variable::shuffleMap, shuffleMap);
#ifdef VORQ_HOST_SEEDED_PERMUTATION
    initNextRandNums_();
#else
    initRandStates_();
#endif
    // Allocated after the random set-up, whose seed arrays are gone by now, matching the order
    // that memoryNeed prices.
    shuffledScores.reset(new CudaDevArray<float>(devIdx, checkedProduct(numThreadsTotal, numSubjects)));
    publish_(Variable::shuffledScores, shuffledScores);
    // Each slot's row starts numSubjects floats after the previous one.
    publish_(Variable::shuffledScoresPitch, static_cast<std::uint64_t>(numSubjects) * sizeof(float));
    // Host arrays with one entry per slot; the passes read them only after waiting for the device.
    obsTestAccuracySums.reset(new CudaHostArray<float>(devIdx, numThreadsTotal));
    publish_(Variable::obsTestAccuracySums, obsTestAccuracySums);
    isExtremes.reset(new CudaHostArray<unsigned char>(devIdx, numThreadsTotal));
    publish_(Variable::isExtremes, isExtremes);
    // Null until fillPermutationBatch points each slot at its candidate's count.
    extremeCountPtrs.assign(numThreadsTotal, nullptr);
}

#ifdef VORQ_HOST_SEEDED_PERMUTATION
void RegularVorqCudaDeviceTesting::initNextRandNums_() {
    std::vector<unsigned int> values(numThreadsTotal);
    for (unsigned int& value : values) {
        // Each slot's starting number is a 15-bit host draw.
        value = randSeedDraw(hostRandom.next());
    }
    nextRandNums.reset(new CudaDevArray<unsigned int>(devIdx, numThreadsTotal));
    nextRandNums->copyFromHost(values.data(), numThreadsTotal);
    publish_(CudaDeviceCore::Variable::nextRandNums, nextRandNums);
}
#else
void RegularVorqCudaDeviceTesting::initRandStates_() {
    randStates.reset(new CudaDevArray<curandStateXORWOW>(devIdx, numThreadsTotal));
    publish_(CudaDeviceCore::Variable::randStates, randStates);
    // Created in this order, each taking numThreadsTotal draws from the host generator; they live
    // only until this function returns.
    const auto seeds = createRandSeedArray(devIdx, numThreadsTotal);
    const auto subsequences = createRandSeedArray(devIdx, numThreadsTotal);
    const auto offsets = createRandSeedArray(devIdx, numThreadsTotal);
    setCudaDevice(devIdx);
    launchInitRandStatesKernel(numBlocks, numThreads, seeds->devPtr, subsequences->devPtr, offsets->devPtr);
    checkLaunch("the launch of the generator set-up kernel");
    // The seed arrays are released only once the kernel has read them.
    waitForDevice(devIdx);
}
#endif

std::uint64_t RegularVorqCudaDeviceTesting::fillPermutationBatch(const unsigned int* const* candidates,
                                                                 const float* obsSums, std::uint64_t* remaining,
                                                                 unsigned int* counts, std::uint64_t numPending) {
    batchSize = 0;
    std::uint64_t completed = 0;
    while (completed < numPending && batchSize < numThreadsTotal) {
        // Example with 4 slots and remaining {3, 5}: the first candidate takes slots 0 to 2 and
        // completes, the second takes slot 3 and keeps 4, and 1 is returned.
        const std::uint64_t m = std::min(numThreadsTotal - batchSize, remaining[completed]);
        for (std::uint64_t k = 0; k < m; ++k, ++batchSize) {
            stageSnpCombination(batchSize, candidates[completed]);
            // The observed sum goes into the slot's host entry, in the same array from which the
            // observed pass reads its results.
            obsTestAccuracySums->hostPtr[batchSize] = obsSums[completed];
            extremeCountPtrs[batchSize] = &counts[completed];
        }
        // A candidate is left uncompleted only when the batch is full, so at most the last one
        // staged is partial.
        remaining[completed] -= m;
        // A candidate with 0 remaining, as with numPermutations 0, completes without taking a
        // slot.
        if (remaining[completed] == 0) {
            ++completed;
        }
    }
    return completed;
}

void RegularVorqCudaDeviceTesting::launchObsTestAccuracySumsBatch() {
    // The batch size is checked against the device before anything is launched.
    checkBatchFits(batchSize);
    setCudaDevice(devIdx);
    launchCalcObsTestAccuracySumsKernel(numBlocks, numThreads, batchSize);
    checkLaunch("the launch of the testing kernel");
}

void RegularVorqCudaDeviceTesting::launchPermutationBatch() {
    checkBatchFits(batchSize);
    setCudaDevice(devIdx);
#ifdef VORQ_HOST_SEEDED_PERMUTATION
    // The build flag picks the kernel that matches the random set-up done in setUp_.
    launchShuffleAndTestIsExtremesKernel(numBlocks, numThreads, batchSize);
#else
    launchPermutationTestKernel(numBlocks, numThreads, batchSize);
#endif
    checkLaunch("the launch of the permutation kernel");
}

} // namespace Vorq
} // namespace Gwas
