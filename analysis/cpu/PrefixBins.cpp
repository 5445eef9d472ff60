#include "PrefixBins.h"

#include <algorithm>

namespace Gwas {
namespace Vorq {

PrefixBins::PrefixBins(std::uint32_t numPrefixes) : starts_(numPrefixes + 1) {}

// A counting sort: stable, so each bin keeps its positions in order.
void PrefixBins::gather(const std::uint32_t* prefix, const float* scores, std::size_t numPositions) {
    const std::uint32_t numPrefixes = static_cast<std::uint32_t>(starts_.size() - 1);
    std::fill(starts_.begin(), starts_.end(), 0u);
    for (std::size_t i = 0; i < numPositions; ++i) {
        if (prefix[i] < numPrefixes) {
            ++starts_[prefix[i] + 1];
        }
    }
    bins_.clear();
    for (std::uint32_t p = 0; p < numPrefixes; ++p) {
        if (starts_[p + 1] != 0) {
            bins_.push_back(Bin{starts_[p], starts_[p] + starts_[p + 1], p});
        }
        starts_[p + 1] += starts_[p];
    }
    positions_.resize(starts_[numPrefixes]);
    scores_.resize(starts_[numPrefixes]);
    for (std::size_t i = 0; i < numPositions; ++i) {
        if (prefix[i] < numPrefixes) {
            const std::uint32_t slot = starts_[prefix[i]]++;
            positions_[slot] = static_cast<std::uint32_t>(i);
            scores_[slot] = scores[i];
        }
    }
}

} // namespace Vorq
} // namespace Gwas
