#pragma once

#include <cstdint>
#include <vector>

namespace Gwas {
namespace Vorq {

// The absolute score mass of each partition: position s of the subject order
// lies in partition s mod numPartitions, as in training and testing; the
// positions before numCases are the cases, whose scores are added, and the
// controls' scores are subtracted. Single precision, in position order.
std::vector<float> partitionScoreSums(const float* reorderedScores, std::uint32_t numSubjects,
                                      std::uint32_t numCases, std::uint32_t numPartitions);

} // namespace Vorq
} // namespace Gwas
