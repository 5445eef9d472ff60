#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/scores/Score.h"

namespace Gwas {
namespace Vorq {

// The trait's score ratio, asked of the score once, and only for the first
// combination with a cell whose label needs it: scores lacking polymorphism
// fail just where the labelling rules first consult the ratio.
class LazyScoreRatio {
public:
    explicit LazyScoreRatio(const Score& score) : score_(score), known_(false), value_(0.0f) {}

    bool known() const { return known_; }
    float value() {
        if (!known_) {
            value_ = score_.ratio();
            known_ = true;
        }
        return value_;
    }

private:
    const Score& score_;
    bool known_;
    float value_;
};

// A training cell whose control mass is above -1e-6 (compared in double
// precision, which is this bound in single precision) holds no negative
// score mass.
extern const float noNegativeMassBound;

// The scores of one combination summed in single precision per genotype
// cell, side (case: score at or above 0, control: below) and partition.
// Each cell holds the row of its cases' sums then the row of its controls'
// sums, one sum per partition, rows padded to whole lanes of 4, so that the
// labels of all partitions are found together, one lane per partition. The
// C = 3^dim genotype cells are followed by C + 1 spare cells: a position
// missing a genotype lands there, never in a genotype cell.
class CellSums {
public:
    static constexpr std::uint32_t lanes = 4;

    CellSums(std::uint32_t numPartitions, std::uint32_t dim);

    static std::uint32_t numCells(std::uint32_t dim);
    // The sums of one side of a cell: numPartitions padded to whole lanes.
    static std::uint32_t rowLength(std::uint32_t numPartitions);

    std::size_t numCells() const { return numCells_; }
    // Between the same side and partition of consecutive cells.
    std::uint32_t cellStride() const { return 2 * rowLength_; }
    // Where the sums of a partition's side begin in the first cell.
    std::uint32_t rowStart(std::uint32_t partition, bool isControl) const {
        return partition + (isControl ? rowLength_ : 0);
    }
    std::uint32_t controlOffset() const { return rowLength_; }

    void clear();
    float* table() { return sums_.data(); }
    // The floats of table(): every index into it is below.
    std::size_t tableLength() const { return sums_.size(); }

    // The score mass that the cell labels of training set p classify
    // correctly, for every p.
    void trainingValues(LazyScoreRatio& ratio, float* values);
    // The mean over the partitions of the share of test mass that the
    // training labels classify correctly.
    float testAccuracy(LazyScoreRatio& ratio);

private:
    void sumOverPartitions_();
    // The ratio when some training cell holds negative mass, which is when
    // the labelling rules consult it; otherwise a value that no cell reads.
    float ratioIfConsulted_(LazyScoreRatio& ratio) const;

    std::uint32_t numPartitions_;
    std::uint32_t rowLength_;
    std::size_t numCells_;
    std::vector<float> sums_;
    // Per genotype cell, the total of the cases then of the controls.
    std::vector<float> totals_;
};

} // namespace Vorq
} // namespace Gwas
