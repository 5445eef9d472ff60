#pragma once

#ifndef VORQ_HOST_SEEDED_PERMUTATION
#include <curand_kernel.h>
#endif

#include <cstdint>
#include <vector>

#include "CudaDevice.h"

namespace Gwas {
namespace Vorq {

// A GPU during testing: genotype rows and scores in data order with a copy of
// the subject order, one random generator per thread slot, and the mapped
// arrays through which the host and the testing kernels exchange observed
// sums and permutation outcomes. The build with VORQ_HOST_SEEDED_PERMUTATION
// gives each slot a generator value seeded from the host's generator instead
// of a device library generator.
class RegularVorqCudaDeviceTesting : public CudaDevice {
public:
    RegularVorqCudaDeviceTesting(const CudaDevConf& devConf, const ComputeCoreData& data, unsigned int scanDim,
                                 unsigned int numPartitions, bool isPairwise);
    // Waits for the GPU's work before its arrays are released.
    ~RegularVorqCudaDeviceTesting() override;

    // The device memory that a testing device needs at its fullest, its
    // genotype rows at the given pitch.
    static DeviceMemoryNeed memoryNeed(const ComputeCoreData& data, unsigned int scanDim, unsigned int numPartitions,
                                       std::uint64_t genotypePitch);

    // Stages one batch of permutation tasks, each slot a task of the candidate
    // with its observed sum and counter, from the first pending candidate on.
    // The four arrays start at that candidate. Returns the number of
    // candidates all of whose remaining permutations went into the batch.
    std::uint64_t fillPermutationBatch(const unsigned int* const* candidates, const float* obsSums,
                                       std::uint64_t* remaining, unsigned int* counts, std::uint64_t numPending);
    // Launch the kernels on the staged batch of batchSize items.
    void launchObsTestAccuracySumsBatch();
    void launchPermutationBatch();

    std::unique_ptr<CudaDevArray<unsigned int>> shuffleMap;
#ifdef VORQ_HOST_SEEDED_PERMUTATION
    std::unique_ptr<CudaDevArray<unsigned int>> nextRandNums;
#else
    std::unique_ptr<CudaDevArray<curandStateXORWOW>> randStates;
#endif
    std::unique_ptr<CudaDevArray<float>> shuffledScores;
    std::unique_ptr<CudaHostArray<float>> obsTestAccuracySums;
    std::unique_ptr<CudaHostArray<unsigned char>> isExtremes;
    // Per slot, the counter of the candidate whose permutation the slot runs.
    std::vector<unsigned int*> extremeCountPtrs;

private:
    void setUp_(const ComputeCoreData& data, bool isPairwise);
#ifdef VORQ_HOST_SEEDED_PERMUTATION
    void initNextRandNums_();
#else
    void initRandStates_();
#endif
};

} // namespace Vorq
} // namespace Gwas
