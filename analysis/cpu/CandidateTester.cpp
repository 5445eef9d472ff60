#include "CandidateTester.h"

#include "CellIndexer.h"

namespace Gwas {
namespace Vorq {

CandidateTester::CandidateTester(const ComputeCoreData& data, const SubjectOrderedGenotype& genotype,
                                 std::uint32_t numPartitions, const SnpCombination& candidate)
    : order_(data.shuffleMap), sums_(numPartitions, static_cast<std::uint32_t>(candidate.size())),
      cellIndex_(data.numSubjects()), ratio_(*data.score) {
    const std::vector<std::uint32_t> combination(candidate.begin(), candidate.end());
    std::vector<std::size_t> blockStarts(cellIndex_.size());
    for (std::size_t i = 0; i < blockStarts.size(); ++i) {
        blockStarts[i] = sums_.blockStart(i % numPartitions);
    }
    CellIndexer cells(genotype, static_cast<std::uint32_t>(combination.size()), blockStarts);
    cells.prepare(combination.data());
    for (std::size_t i = 0; i < cellIndex_.size(); ++i) {
        cellIndex_[i] = cells.prefix()[i] + cells.lastWeight() * cells.lastCodes()[i];
    }
}

float CandidateTester::testAccuracy(const float* scoresBySubject) {
    sums_.clear();
    float* table = sums_.table();
    const std::size_t sideStride = sums_.sideStride();
    for (std::size_t i = 0; i < cellIndex_.size(); ++i) {
        const float score = scoresBySubject[order_[i]];
        table[cellIndex_[i] + (score >= 0 ? 0 : sideStride)] += score;
    }
    return sums_.testAccuracy(ratio_);
}

} // namespace Vorq
} // namespace Gwas
