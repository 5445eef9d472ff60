/*
 * Computes one candidate's test accuracy under reordered scores. The constructor fixes each
 * position's case-side index once, from its partition (position modulo the partition count) and
 * its genotype cell. testAccuracy then only moves negative scores to the control row, sums them
 * and hands the table to CellSums.
 */
#include "CandidateTester.h"

#include <utility>

#include "CellIndexer.h"

namespace Gwas {
namespace Vorq {

CandidateTester::CandidateTester(const ComputeCoreData& data, const SubjectOrderCodes& genotype,
                                 std::uint32_t numPartitions, const SnpCombination& candidate)
    : order_(data.shuffleMap), sums_(numPartitions, static_cast<std::uint32_t>(candidate.size())),
      cellIndex_(data.numSubjects()), ratio_(*data.score) {
    const std::vector<std::uint32_t> combination(candidate.begin(), candidate.end());
    const std::uint32_t numPositions = data.numSubjects();
    std::vector<std::uint32_t> bases(numPositions);
    for (std::uint32_t i = 0; i < numPositions; ++i) {
        bases[i] = sums_.rowStart(i % numPartitions, false);
    }
    CellIndexer cells(genotype, static_cast<std::uint32_t>(combination.size()), sums_, std::move(bases));
    cells.preparePrefix(combination.data());
    std::vector<std::uint8_t> lastCodes(genotype.paddedPositions());
    genotype.codes(combination.back(), lastCodes.data());
    for (std::uint32_t i = 0; i < numPositions; ++i) {
        cellIndex_[i] = cells.prefix()[i] + lastCodes[i] * cells.lastWeight();
    }
}

float CandidateTester::testAccuracy(const float* scoresBySubject) {
    sums_.clear();
    float* table = sums_.table();
    const std::uint32_t controlOffset = sums_.controlOffset();
    for (std::size_t i = 0; i < cellIndex_.size(); ++i) {
        const float score = scoresBySubject[order_[i]];
        // A negative score is a control's, so it goes controlOffset (one row length) further, into
        // the control row of the same cell and partition.
        table[cellIndex_[i] + (score >= 0 ? 0 : controlOffset)] += score;
    }
    return sums_.testAccuracy(ratio_);
}

} // namespace Vorq
} // namespace Gwas
