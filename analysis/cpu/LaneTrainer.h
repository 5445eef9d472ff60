#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <boost/shared_array.hpp>

#include "CellIndexer.h"
#include "CellSums.h"
#include "PrefixBins.h"
#include "PackedSubjectOrder.h"
#include "analysis/core/ComputeCoreData.h"

namespace Gwas {
namespace Vorq {

// The training values of up to 16 combinations that share their first
// dim - 1 SNPs, one to a lane of the processor's 16-lane registers, on
// processors that have them, read from the packed genotype matrix (16
// consecutive SNPs are one 32-bit field of a row, others are gathered).
// The positions are taken bin by bin (PrefixBins): within a bin every
// combination's score goes to one of three cells, by the code of its last
// SNP, so the three sums of a bin stay in registers and each lane adds the
// scores of its cell in position order, as a pass of its own would. Labels
// are then found for all lanes together, partition by partition, by the same
// single-precision steps as CellSums.
class LaneTrainer {
public:
    static constexpr std::size_t maxGroup = 16;

    // True when the processor has the 16-lane instructions and the tables
    // of dim are small enough to be held 16 times.
    static bool usable(std::uint32_t numPartitions, std::uint32_t dim);
    // True when it is expected to be faster than CombinationTrainer: its
    // work per prefix (sorting the subjects into bins, clearing and labelling
    // the cells) pays where many combinations share a prefix (in the
    // exhaustive order, about (numSnps - dim + 1) / dim do), or where the
    // tables are large beside the subjects, so that labelling every cell for
    // each combination is what costs most.
    static bool pays(std::uint32_t numSnps, std::uint32_t numSubjects, std::uint32_t numPartitions,
                     std::uint32_t dim);

    LaneTrainer(const ComputeCoreData& data, std::uint32_t numPartitions, std::uint32_t dim);

    // Sums the scores of count (1 to maxGroup) combinations of dim SNP
    // indices each, one after the other, that share their first dim - 1.
    void sumScores(const std::uint32_t* combinations, std::size_t count);
    // The values of the k-th combination summed, one per training set;
    // valid until the next call. Asks the score's ratio where the k-th
    // combination's labels consult it, not before.
    const float* trainingValues(std::size_t k);

private:
    void gatherBins_();
    void addScores_(const std::uint32_t* lastSnps, std::size_t count);
    void label_(float ratio);

    // The genotype is read from its packed matrix: no copy is made.
    PackedSubjectOrder genotype_;
    std::uint32_t dim_;
    std::uint32_t numPartitions_;
    std::size_t numPositions_;
    boost::shared_array<float> scores_;
    CellSums layout_;
    CellIndexer cells_;
    std::uint32_t lastWeight_;
    PrefixBins bins_;
    LazyScoreRatio ratio_;
    bool labelled_;
    // Lanes whose labels consult the ratio.
    std::uint32_t consultingLanes_;
    // Per position of the bins, where its subject's row begins.
    std::vector<std::uint64_t> rowOffsets_;
    // The genotype cells that the bins of the prefix write, in increasing
    // order, and a flag per cell while they are listed.
    std::vector<std::uint32_t> touchedCells_;
    std::vector<bool> cellTouched_;
    // The genotype cells of the layout, 16 lanes to an index.
    std::vector<float> sums_;
    std::vector<float> totals_;
    // 16 lanes per training set, then those of the asked lane.
    std::vector<float> laneValues_;
    std::vector<float> values_;
};

} // namespace Vorq
} // namespace Gwas
