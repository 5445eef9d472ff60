#include "CellSums.h"

#include <algorithm>

#include "Lanes.h"
#include "data/GeneralExceptions.h"

namespace Gwas {
namespace Vorq {

const float noNegativeMassBound = largestFloatNotAbove(-1e-6);

namespace {

// Test mass, and positive training mass of a cell without negative mass,
// count only above 1e-6.
const float massBound = largestFloatNotAbove(1e-6);

// Positions index the table in 32 bits; a table beyond them could not be
// held in memory either, so it fails as an allocation that fails.
std::size_t tableSize(std::size_t numCells, std::uint32_t cellStride) {
    const std::size_t size = (2 * numCells + 1) * cellStride;
    if (size > UINT32_MAX) {
        NoHostMemoryException e;
        BOOST_THROW_EXCEPTION(e);
    }
    return size;
}

// The label of a cell with negative training mass: high risk when its ratio
// of positive to negative mass is at least the trait's. The divisor is
// replaced where the cell has no negative mass, so that no infinity is made.
inline LaneMask isHighRisk(Lanes ratio, Lanes trainCase, Lanes trainCtrl, LaneMask noNegativeMass) {
    return ratio >= trainCase / select(noNegativeMass, broadcast(-1.0f), trainCtrl);
}

} // namespace

std::uint32_t CellSums::numCells(std::uint32_t dim) {
    std::uint32_t cells = 1;
    for (std::uint32_t j = 0; j < dim; ++j) {
        cells *= 3;
    }
    return cells;
}

std::uint32_t CellSums::rowLength(std::uint32_t numPartitions) {
    return (numPartitions + lanes - 1) / lanes * lanes;
}

CellSums::CellSums(std::uint32_t numPartitions, std::uint32_t dim)
    : numPartitions_(numPartitions), rowLength_(rowLength(numPartitions)), numCells_(numCells(dim)),
      sums_(tableSize(numCells_, cellStride())), totals_(2 * numCells_) {}

void CellSums::clear() {
    std::fill(sums_.begin(), sums_.end(), 0.0f);
}

// Eight rows at a time, one to a lane of two independent vectors, each
// adding its partitions in order from 0.0f as a row by itself would. The
// rows read past the last cell's are the spare cells', and their totals are
// dropped.
void CellSums::sumOverPartitions_() {
    constexpr std::size_t blockRows = 2 * lanes;
    const std::size_t numRows = 2 * numCells_;
    for (std::size_t row = 0; row < numRows; row += blockRows) {
        Lanes totals[2] = {broadcast(0.0f), broadcast(0.0f)};
        for (std::uint32_t first = 0; first < numPartitions_; first += lanes) {
            Lanes columns[2][lanes];
            loadColumns(&sums_[row * rowLength_ + first], rowLength_, columns[0]);
            loadColumns(&sums_[(row + lanes) * rowLength_ + first], rowLength_, columns[1]);
#pragma GCC unroll 4
            for (std::uint32_t p = 0; p < lanes; ++p) {
                if (first + p < numPartitions_) {
                    totals[0] += columns[0][p];
                    totals[1] += columns[1][p];
                }
            }
        }
        float out[blockRows];
        storeLanes(out, totals[0]);
        storeLanes(out + lanes, totals[1]);
        std::copy(out, out + std::min(blockRows, numRows - row), &totals_[row]);
    }
}

float CellSums::ratioIfConsulted_(LazyScoreRatio& ratio) const {
    if (ratio.known()) {
        return ratio.value();
    }
    for (std::size_t c = 0; c < numCells_; ++c) {
        const float* ctrls = &sums_[c * cellStride() + rowLength_];
        for (std::uint32_t p = 0; p < numPartitions_; ++p) {
            if (!(totals_[2 * c + 1] - ctrls[p] > noNegativeMassBound)) {
                return ratio.value();
            }
        }
    }
    return 0.0f;
}

// Adding 0.0f below leaves a sum unchanged, since no sum here is ever -0.0f.

void CellSums::trainingValues(LazyScoreRatio& ratio, float* values) {
    sumOverPartitions_();
    const Lanes r = broadcast(ratioIfConsulted_(ratio));
    for (std::uint32_t first = 0; first < numPartitions_; first += lanes) {
        Lanes value = broadcast(0.0f);
        for (std::size_t c = 0; c < numCells_; ++c) {
            const float* cases = &sums_[c * cellStride() + first];
            const Lanes trainCase = broadcast(totals_[2 * c]) - loadLanes(cases);
            const Lanes trainCtrl = broadcast(totals_[2 * c + 1]) - loadLanes(cases + rowLength_);
            const LaneMask noNegativeMass = trainCtrl > broadcast(noNegativeMassBound);
            const LaneMask highRisk = noNegativeMass | isHighRisk(r, trainCase, trainCtrl, noNegativeMass);
            value += select(highRisk, trainCase, -trainCtrl);
        }
        float lanesOut[lanes];
        storeLanes(lanesOut, value);
        std::copy(lanesOut, lanesOut + std::min(lanes, numPartitions_ - first), values + first);
    }
}

float CellSums::testAccuracy(LazyScoreRatio& ratio) {
    sumOverPartitions_();
    const Lanes r = broadcast(ratioIfConsulted_(ratio));
    float accuracy = 0.0f;
    for (std::uint32_t first = 0; first < numPartitions_; first += lanes) {
        Lanes correct = broadcast(0.0f);
        Lanes mass = broadcast(0.0f);
        for (std::size_t c = 0; c < numCells_; ++c) {
            const float* cases = &sums_[c * cellStride() + first];
            const Lanes testCase = loadLanes(cases);
            const Lanes testCtrl = loadLanes(cases + rowLength_);
            const Lanes trainCase = broadcast(totals_[2 * c]) - testCase;
            const Lanes trainCtrl = broadcast(totals_[2 * c + 1]) - testCtrl;
            const LaneMask noNegativeMass = trainCtrl > broadcast(noNegativeMassBound);
            // Without training mass of either sign a cell labels nothing.
            const Lanes unlabelled = select(trainCase > broadcast(massBound), testCase, broadcast(0.0f));
            const Lanes labelled =
                select(isHighRisk(r, trainCase, trainCtrl, noNegativeMass), testCase, -testCtrl);
            correct += select(noNegativeMass, unlabelled, labelled);
            mass += testCase - testCtrl;
        }
        float correctOut[lanes];
        float massOut[lanes];
        storeLanes(correctOut, correct);
        storeLanes(massOut, mass);
        for (std::uint32_t lane = 0; lane < lanes && first + lane < numPartitions_; ++lane) {
            if (massOut[lane] > massBound) {
                accuracy += correctOut[lane] / massOut[lane];
            }
        }
    }
    return accuracy / static_cast<float>(numPartitions_);
}

} // namespace Vorq
} // namespace Gwas
