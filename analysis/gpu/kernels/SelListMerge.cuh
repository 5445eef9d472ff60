// Part of the device unit (CudaDeviceCore.cu): the definitions of
// analysis/gpu/SelListMerge.h, for device and host. The host build checks the callers'
// preconditions; the device build cannot stop the program and does not.
#include <cassert>

namespace Gwas {
namespace Vorq {

__host__ __device__ void copySnpCombination(unsigned int* snpCombinationDst,
                                            unsigned long long snpCombinationDstGapLen,
                                            const unsigned int* snpCombinationSrc,
                                            unsigned long long snpCombinationSrcGapLen, unsigned int dim) {
#ifndef __CUDA_ARCH__
    assert(0 != snpCombinationDst);
    assert(0 < snpCombinationDstGapLen);
    assert(0 != snpCombinationSrc);
    assert(0 < snpCombinationSrcGapLen);
    assert(0 < dim);
#endif
    for (unsigned int i = 0; i < dim; ++i) {
        snpCombinationDst[i * snpCombinationDstGapLen] = snpCombinationSrc[i * snpCombinationSrcGapLen];
    }
}

__host__ __device__ void mergeSnpCombinationIntoSelList(
    const unsigned int* snpCombinationPtr, unsigned long long snpCombinationGapLen, unsigned int scanDim,
    float sumAbsTrueScores, unsigned int* selectedSnpCombinationsPtr, unsigned long long selectedSnpCombinationGapLen,
    unsigned long long selectedSnpCombinationsStepLen, float* selectedSumAbsTrueScoresPtr,
    unsigned long long selectedSumAbsTrueScoresStepLen, unsigned int* numSelectedPtr,
    unsigned int numSelEachTrainSetByUser) {
#ifndef __CUDA_ARCH__
    assert(0 != snpCombinationPtr);
    assert(0 < snpCombinationGapLen);
    assert(0 < scanDim);
    assert(0 != selectedSnpCombinationsPtr);
    assert(0 < selectedSnpCombinationGapLen);
    assert(selectedSnpCombinationGapLen <= selectedSnpCombinationsStepLen);
    assert(0 != selectedSumAbsTrueScoresPtr);
    assert(0 < selectedSumAbsTrueScoresStepLen);
    assert(0 != numSelectedPtr);
    assert(0 < numSelEachTrainSetByUser);
#endif
    // Start at the spare slot and move up past every strictly smaller value;
    // a NaN passes nothing.
    unsigned int slot = numSelEachTrainSetByUser;
    while (slot > 0 && sumAbsTrueScores > selectedSumAbsTrueScoresPtr[(slot - 1) * selectedSumAbsTrueScoresStepLen]) {
        copySnpCombination(selectedSnpCombinationsPtr + slot * selectedSnpCombinationsStepLen,
                           selectedSnpCombinationGapLen,
                           selectedSnpCombinationsPtr + (slot - 1) * selectedSnpCombinationsStepLen,
                           selectedSnpCombinationGapLen, scanDim);
        selectedSumAbsTrueScoresPtr[slot * selectedSumAbsTrueScoresStepLen] =
            selectedSumAbsTrueScoresPtr[(slot - 1) * selectedSumAbsTrueScoresStepLen];
        --slot;
    }
    copySnpCombination(selectedSnpCombinationsPtr + slot * selectedSnpCombinationsStepLen,
                       selectedSnpCombinationGapLen, snpCombinationPtr, snpCombinationGapLen, scanDim);
    selectedSumAbsTrueScoresPtr[slot * selectedSumAbsTrueScoresStepLen] = sumAbsTrueScores;
    // Only an entry that landed in a kept slot is counted: one left in the
    // spare slot (a NaN) would make the count cover a slot without an entry.
    if (slot < numSelEachTrainSetByUser && *numSelectedPtr < numSelEachTrainSetByUser) {
        ++*numSelectedPtr;
    }
}

} // namespace Vorq
} // namespace Gwas
