/*
 * Holds the host copy of the best lists: each training set gets K entries plus a spare, with
 * values starting at -1 and counts at 0. Training devices merge one thread slot's entry at a time
 * into the list of its set.
 */
#include "SelEachTrainBuffer.h"

#include "SelListMerge.h"

namespace Gwas {
namespace Vorq {

SelEachTrainBuffer::SelEachTrainBuffer(unsigned int dim, unsigned int numPartitions, unsigned int numSel)
    : snpCombinations(static_cast<std::uint64_t>(numPartitions) * (numSel + 1ull) * dim), scanDim(dim),
      partitionLen((numSel + 1ull) * dim),
      sumAbsTrueScores(static_cast<std::uint64_t>(numPartitions) * (numSel + 1ull), -1.0f),
      numSelected(numPartitions, 0), numSelEachTrain(numSel) {}

void SelEachTrainBuffer::merge(unsigned int p, const unsigned int* combination, std::uint64_t gap, float value) {
    // Destination items are contiguous (gap 1) and slots are scanDim apart; values are one apart,
    // starting at p × (K + 1).
    mergeSnpCombinationIntoSelList(combination, gap, scanDim, value, &snpCombinations[p * partitionLen], 1, scanDim,
                                   &sumAbsTrueScores[p * (numSelEachTrain + 1ull)], 1, &numSelected[p],
                                   numSelEachTrain);
}

} // namespace Vorq
} // namespace Gwas
