#pragma once

#include <cstdint>
#include <vector>

namespace Gwas {
namespace Vorq {

// The best list of every training set, on the host, into which the training
// devices merge their thread slots' lists after the last batch.
struct SelEachTrainBuffer {
    SelEachTrainBuffer(unsigned int scanDim, unsigned int numPartitions, unsigned int numSelEachTrain);

    // List p starts at p x partitionLen; its slot k holds scanDim ascending
    // SNP indices from p x partitionLen + k x scanDim. Slot K is the spare.
    std::vector<unsigned int> snpCombinations;
    const unsigned int scanDim;
    const std::uint64_t partitionLen;
    // Slot k of list p at p x (K + 1) + k; -1 while unused.
    std::vector<float> sumAbsTrueScores;
    // Entries in use of each list.
    std::vector<unsigned int> numSelected;
    const unsigned int numSelEachTrain;

    // Merges one entry, its items gap elements apart, into the list of
    // training set p.
    void merge(unsigned int p, const unsigned int* combination, std::uint64_t gap, float value);
};

} // namespace Vorq
} // namespace Gwas
