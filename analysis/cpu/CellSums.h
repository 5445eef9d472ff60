#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CellIndexer.h"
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

// A cell whose training control mass is above -1e-6 (compared in double
// precision) holds no negative score mass.
inline bool hasNoNegativeMass(float trainCtrl) {
    return static_cast<double>(trainCtrl) > -1e-6;
}

// The label of a cell with negative training mass: high risk when its ratio
// of positive to negative mass is at least the trait's. The divisor is
// replaced where the cell has no negative mass, so that no infinity is made.
inline bool isHighRisk(float ratio, float trainCase, float trainCtrl) {
    return ratio >= trainCase / (hasNoNegativeMass(trainCtrl) ? -1.0f : trainCtrl);
}

// The scores of one combination summed in single precision per partition,
// side (case: score at or above 0, control: below) and genotype cell, in
// blocks of cells laid out as CellIndexer indexes them.
class CellSums {
public:
    CellSums(std::uint32_t numPartitions, std::uint32_t dim);

    void clear();
    // Adds the score of every position to the cell that cells gives it, in
    // position order: the pass over the subjects of a combination.
    void addScores(const CellIndexer& cells, const float* scores, std::size_t numPositions) {
        float* table = sums_.data();
        const std::size_t* prefix = cells.prefix();
        const std::uint8_t* lastCodes = cells.lastCodes();
        const std::size_t lastWeight = cells.lastWeight();
        for (std::size_t i = 0; i < numPositions; ++i) {
            table[prefix[i] + lastWeight * lastCodes[i]] += scores[i];
        }
    }
    float* table() { return sums_.data(); }
    // Where the cells of a partition's cases begin in the table; its
    // controls' cells follow sideStride() further on.
    std::size_t blockStart(std::uint32_t partition) const { return 2 * blockSize_ * partition; }
    std::size_t sideStride() const { return blockSize_; }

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
    std::size_t numCells_;
    std::size_t blockSize_;
    std::vector<float> sums_;
    std::vector<float> caseTotals_;
    std::vector<float> ctrlTotals_;
};

} // namespace Vorq
} // namespace Gwas
