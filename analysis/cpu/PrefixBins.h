#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Gwas {
namespace Vorq {

// The positions of the subject order gathered by their prefix index (the
// partition, side and prefix cell of CellIndexer), in position order within
// each, so that the positions whose scores meet in a table cell come one
// after the other. Positions whose prefix is missing are left out: they
// only ever reach the spare cells.
class PrefixBins {
public:
    // The positions of one prefix index: positions()[begin, end).
    struct Bin {
        std::uint32_t begin;
        std::uint32_t end;
        std::uint32_t prefix;
    };

    // Prefix indexes below numPrefixes are known ones.
    explicit PrefixBins(std::uint32_t numPrefixes);

    // Gathers the positions of prefix and their scores.
    void gather(const std::uint32_t* prefix, const float* scores, std::size_t numPositions);

    const std::vector<Bin>& bins() const { return bins_; }
    // The positions gathered, in all bins.
    std::size_t numGathered() const { return positions_.size(); }
    const std::uint32_t* positions() const { return positions_.data(); }
    // The score of each position, in the order of positions().
    const float* scores() const { return scores_.data(); }

private:
    void countingSort_(const std::uint32_t* prefix, std::size_t numPositions);
    void positionSort_(const std::uint32_t* prefix, std::size_t numPositions);

    std::vector<std::uint32_t> starts_;
    std::vector<Bin> bins_;
    std::vector<std::uint32_t> positions_;
    std::vector<float> scores_;
};

} // namespace Vorq
} // namespace Gwas
