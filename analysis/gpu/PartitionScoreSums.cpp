/*
 * Sums the subjects' signed scores into partitions by position.
 */
#include "PartitionScoreSums.h"

namespace Gwas {
namespace Vorq {

std::vector<float> partitionScoreSums(const float* reorderedScores, std::uint32_t numSubjects,
                                      std::uint32_t numCases, std::uint32_t numPartitions) {
    std::vector<float> sums(numPartitions, 0.0f);
    for (std::uint32_t s = 0; s < numSubjects; ++s) {
        // numPartitions must be nonzero. Example with 3 partitions, 7 subjects and 4 cases:
        // partition 0 gets score[0] + score[3] − score[6].
        float& sum = sums[s % numPartitions];
        if (s < numCases) {
            sum += reorderedScores[s];
        } else {
            sum -= reorderedScores[s];
        }
    }
    return sums;
}

} // namespace Vorq
} // namespace Gwas
