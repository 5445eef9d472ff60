#pragma once

// The strided copy of a combination and the merge of a combination with its
// training value into a best list: compiled for the GPUs, where each thread
// keeps its own lists, and for the host, which merges the threads' lists.

#include <cuda_runtime_api.h> // __host__ __device__

namespace Gwas {
namespace Vorq {

// Copies dim SNP indices; item i is read at i × the source gap and written at
// i × the destination gap (gaps in elements).
__host__ __device__ void copySnpCombination(unsigned int* snpCombinationDst,
                                            unsigned long long snpCombinationDstGapLen,
                                            const unsigned int* snpCombinationSrc,
                                            unsigned long long snpCombinationSrcGapLen, unsigned int dim);

// Merges one combination and its value into a best list of
// numSelEachTrainSetByUser slots plus a spare one: slot k's combination starts
// k × selectedSnpCombinationsStepLen after selectedSnpCombinationsPtr with its
// items selectedSnpCombinationGapLen apart, its value k ×
// selectedSumAbsTrueScoresStepLen after selectedSumAbsTrueScoresPtr. Among
// equal values the entry merged first stays ahead; *numSelectedPtr counts the
// kept entries.
__host__ __device__ void mergeSnpCombinationIntoSelList(
    const unsigned int* snpCombinationPtr, unsigned long long snpCombinationGapLen, unsigned int scanDim,
    float sumAbsTrueScores, unsigned int* selectedSnpCombinationsPtr, unsigned long long selectedSnpCombinationGapLen,
    unsigned long long selectedSnpCombinationsStepLen, float* selectedSumAbsTrueScoresPtr,
    unsigned long long selectedSumAbsTrueScoresStepLen, unsigned int* numSelectedPtr,
    unsigned int numSelEachTrainSetByUser);

} // namespace Vorq
} // namespace Gwas
