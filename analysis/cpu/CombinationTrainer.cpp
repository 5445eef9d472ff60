#include "CombinationTrainer.h"

#include <algorithm>

#include "ScorePass.h"

namespace Gwas {
namespace Vorq {

namespace {

// In training the scores stay where they are, so the side of each position
// goes into its base once.
std::vector<std::uint32_t> trainingPositionBases(const float* scores, std::size_t numSubjects,
                                                 std::uint32_t numPartitions, const CellSums& layout) {
    std::vector<std::uint32_t> bases(numSubjects);
    for (std::size_t i = 0; i < numSubjects; ++i) {
        bases[i] = layout.rowStart(static_cast<std::uint32_t>(i % numPartitions), scores[i] < 0);
    }
    return bases;
}

template <class Code>
void addScoresOfGroup(std::size_t count, const std::uint32_t* prefix, const float* scores,
                      std::size_t numPositions, const Code* codes, float* const* tables) {
    switch (count) {
    case 1:
        addScores<1>(prefix, scores, numPositions, codes, tables);
        break;
    case 2:
        addScores<2>(prefix, scores, numPositions, codes, tables);
        break;
    case 3:
        addScores<3>(prefix, scores, numPositions, codes, tables);
        break;
    default:
        addScores<CombinationTrainer::maxGroup>(prefix, scores, numPositions, codes, tables);
        break;
    }
}

} // namespace

CombinationTrainer::CombinationTrainer(const ComputeCoreData& data, const SubjectOrderedGenotype& genotype,
                                       std::uint32_t numPartitions, std::uint32_t dim)
    : dim_(dim), numPositions_(data.numSubjects()), paddedPositions_(genotype.paddedPositions()), sums_(maxGroup, CellSums(numPartitions, dim)),
      scores_(data.reorderedScores()),
      cells_(genotype, dim, sums_[0],
             trainingPositionBases(scores_.get(), numPositions_, numPartitions, sums_[0])),
      ratio_(*data.score), values_(numPartitions) {}

void CombinationTrainer::sumScores(const std::uint32_t* combinations, std::size_t count) {
    cells_.preparePrefix(combinations);
    if (cells_.largestLastCode() <= UINT8_MAX) {
        sumScores_(narrowCodes_, combinations, count);
    } else if (cells_.largestLastCode() <= UINT16_MAX) {
        sumScores_(mediumCodes_, combinations, count);
    } else {
        sumScores_(wideCodes_, combinations, count);
    }
}

template <class Code>
void CombinationTrainer::sumScores_(std::vector<Code>& codes, const std::uint32_t* combinations, std::size_t count) {
    if (codes.empty()) {
        codes.resize(maxGroup * paddedPositions_);
    }
    // A group of fewer than four decodes its last SNP again in the spare places.
    std::uint32_t lastSnps[maxGroup];
    float* tables[maxGroup];
    for (std::size_t k = 0; k < maxGroup; ++k) {
        lastSnps[k] = combinations[std::min(k, count - 1) * dim_ + dim_ - 1];
    }
    for (std::size_t k = 0; k < count; ++k) {
        sums_[k].clear();
        tables[k] = sums_[k].table();
    }
    cells_.decodeLastOfFour(lastSnps, codes.data());
    addScoresOfGroup(count, cells_.prefix(), scores_.get(), numPositions_, codes.data(), tables);
}

const float* CombinationTrainer::trainingValues(std::size_t k) {
    sums_[k].trainingValues(ratio_, values_.data());
    return values_.data();
}

} // namespace Vorq
} // namespace Gwas
