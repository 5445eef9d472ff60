/*
 * Groups the positions by prefix index with one of two stable sorts, chosen by how many prefix
 * indexes there are per position, then copies each gathered position's score into bin order so
 * that a bin's scores lie in consecutive memory. Both sorts leave out prefixes at or above
 * numPrefixes and list the bins in increasing prefix order, with only non-empty bins.
 */
#include "PrefixBins.h"

#include <algorithm>

namespace Gwas {
namespace Vorq {

PrefixBins::PrefixBins(std::uint32_t numPrefixes) : starts_(numPrefixes + 1) {}

void PrefixBins::gather(const std::uint32_t* prefix, const float* scores, std::size_t numPositions) {
    const std::uint32_t numPrefixes = static_cast<std::uint32_t>(starts_.size() - 1);
    // A counting sort goes through every prefix index: past a few per
    // position, sorting the positions costs less.
    if (numPrefixes <= 4 * numPositions) {
        countingSort_(prefix, numPositions);
    } else {
        positionSort_(prefix, numPositions);
    }
    scores_.resize(positions_.size());
    for (std::size_t j = 0; j < positions_.size(); ++j) {
        scores_[j] = scores[positions_[j]];
    }
}

// Stable, so each bin keeps its positions in order.
void PrefixBins::countingSort_(const std::uint32_t* prefix, std::size_t numPositions) {
    const std::uint32_t numPrefixes = static_cast<std::uint32_t>(starts_.size() - 1);
    std::fill(starts_.begin(), starts_.end(), 0u);
    for (std::size_t i = 0; i < numPositions; ++i) {
        if (prefix[i] < numPrefixes) {
            // Each count goes one slot ahead, so that adding every count to the one before makes
            // starts_[p] the first slot of prefix p.
            ++starts_[prefix[i] + 1];
        }
    }
    bins_.clear();
    for (std::uint32_t p = 0; p < numPrefixes; ++p) {
        if (starts_[p + 1] != 0) {
            // The bin is recorded before the running sum moves on: starts_[p] already holds its
            // begin and starts_[p + 1] still holds only its count.
            bins_.push_back(Bin{starts_[p], starts_[p] + starts_[p + 1], p});
        }
        starts_[p + 1] += starts_[p];
    }
    positions_.resize(starts_[numPrefixes]);
    for (std::size_t i = 0; i < numPositions; ++i) {
        if (prefix[i] < numPrefixes) {
            // starts_[p] moves past each slot it fills, so it ends at the bin's end; the bins
            // themselves were already recorded.
            positions_[starts_[prefix[i]]++] = static_cast<std::uint32_t>(i);
        }
    }
}

void PrefixBins::positionSort_(const std::uint32_t* prefix, std::size_t numPositions) {
    const std::uint32_t numPrefixes = static_cast<std::uint32_t>(starts_.size() - 1);
    positions_.clear();
    for (std::size_t i = 0; i < numPositions; ++i) {
        if (prefix[i] < numPrefixes) {
            positions_.push_back(static_cast<std::uint32_t>(i));
        }
    }
    std::stable_sort(positions_.begin(), positions_.end(),
                     [prefix](std::uint32_t a, std::uint32_t b) { return prefix[a] < prefix[b]; });
    bins_.clear();
    for (std::uint32_t j = 0; j < positions_.size(); ++j) {
        const std::uint32_t p = prefix[positions_[j]];
        if (bins_.empty() || bins_.back().prefix != p) {
            // A new bin starts wherever the sorted prefix changes, and each position then
            // lengthens the last bin by one.
            bins_.push_back(Bin{j, j, p});
        }
        ++bins_.back().end;
    }
}

} // namespace Vorq
} // namespace Gwas
