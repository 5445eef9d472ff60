#include "CellSums.h"

#include <algorithm>
#include <cstring>

#include "CellIndexer.h"

namespace Gwas {
namespace Vorq {

CellSums::CellSums(std::uint32_t numPartitions, std::uint32_t dim)
    : numPartitions_(numPartitions), numCells_(CellIndexer::numCells(dim)), blockSize_(CellIndexer::blockSize(dim)),
      sums_(blockStart(numPartitions)), caseTotals_(numCells_), ctrlTotals_(numCells_) {}

void CellSums::clear() {
    std::fill(sums_.begin(), sums_.end(), 0.0f);
}

void CellSums::sumOverPartitions_() {
    std::fill(caseTotals_.begin(), caseTotals_.end(), 0.0f);
    std::fill(ctrlTotals_.begin(), ctrlTotals_.end(), 0.0f);
    for (std::uint32_t p = 0; p < numPartitions_; ++p) {
        const float* cases = &sums_[blockStart(p)];
        const float* ctrls = cases + sideStride();
        for (std::size_t c = 0; c < numCells_; ++c) {
            caseTotals_[c] += cases[c];
            ctrlTotals_[c] += ctrls[c];
        }
    }
}

namespace {

// condition ? ifTrue : ifFalse through a bit mask: the labels follow the data
// and a branch on them would be mispredicted about half of the time.
inline float select(bool condition, float ifTrue, float ifFalse) {
    std::uint32_t trueBits;
    std::uint32_t falseBits;
    std::memcpy(&trueBits, &ifTrue, sizeof trueBits);
    std::memcpy(&falseBits, &ifFalse, sizeof falseBits);
    const std::uint32_t mask = 0u - static_cast<std::uint32_t>(condition);
    const std::uint32_t bits = (trueBits & mask) | (falseBits & ~mask);
    float result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

} // namespace

float CellSums::ratioIfConsulted_(LazyScoreRatio& ratio) const {
    if (ratio.known()) {
        return ratio.value();
    }
    for (std::uint32_t p = 0; p < numPartitions_; ++p) {
        const float* ctrls = &sums_[blockStart(p) + sideStride()];
        for (std::size_t c = 0; c < numCells_; ++c) {
            if (!hasNoNegativeMass(ctrlTotals_[c] - ctrls[c])) {
                return ratio.value();
            }
        }
    }
    return 0.0f;
}

// Adding 0.0f below leaves a sum unchanged, since no sum here is ever -0.0f.

void CellSums::trainingValues(LazyScoreRatio& ratio, float* values) {
    sumOverPartitions_();
    const float r = ratioIfConsulted_(ratio);
    for (std::uint32_t p = 0; p < numPartitions_; ++p) {
        const float* cases = &sums_[blockStart(p)];
        const float* ctrls = cases + sideStride();
        float value = 0.0f;
        for (std::size_t c = 0; c < numCells_; ++c) {
            const float trainCase = caseTotals_[c] - cases[c];
            const float trainCtrl = ctrlTotals_[c] - ctrls[c];
            const bool highRisk = hasNoNegativeMass(trainCtrl) | isHighRisk(r, trainCase, trainCtrl);
            value += select(highRisk, trainCase, -trainCtrl);
        }
        values[p] = value;
    }
}

float CellSums::testAccuracy(LazyScoreRatio& ratio) {
    sumOverPartitions_();
    const float r = ratioIfConsulted_(ratio);
    float accuracy = 0.0f;
    for (std::uint32_t p = 0; p < numPartitions_; ++p) {
        const float* cases = &sums_[blockStart(p)];
        const float* ctrls = cases + sideStride();
        float correct = 0.0f;
        float mass = 0.0f;
        for (std::size_t c = 0; c < numCells_; ++c) {
            const float trainCase = caseTotals_[c] - cases[c];
            const float trainCtrl = ctrlTotals_[c] - ctrls[c];
            // Without training mass of either sign a cell labels nothing.
            const float unlabelled = select(static_cast<double>(trainCase) > 1e-6, cases[c], 0.0f);
            const float labelled = select(isHighRisk(r, trainCase, trainCtrl), cases[c], -ctrls[c]);
            correct += select(hasNoNegativeMass(trainCtrl), unlabelled, labelled);
            mass += cases[c] - ctrls[c];
        }
        if (static_cast<double>(mass) > 1e-6) {
            accuracy += correct / mass;
        }
    }
    return accuracy / numPartitions_;
}

} // namespace Vorq
} // namespace Gwas
