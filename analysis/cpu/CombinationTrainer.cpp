/*
 * Trains groups of combinations that share their first dim - 1 SNPs. sumScores takes the prefix
 * from the CellIndexer and decodes each combination's last SNP onto it as per-combination cell
 * indexes. It then adds the subject-ordered scores into one CellSums table per combination in a
 * single pass, and trainingValues labels the k-th table. Indexes take 16 bits when a table holds
 * at most 65536 floats, otherwise 32 bits. sumScores must run before trainingValues for the same
 * group.
 */
#include "CombinationTrainer.h"

#include <algorithm>
#include <cstdint>

#include "ScorePass.h"

namespace Gwas {
namespace Vorq {

namespace {

template <class Index>
void addScoresOfGroup(std::size_t count, const float* scores, std::size_t numPositions,
                      const Index* const* indexes, float* const* tables) {
    // Counts 1 to 3 get their own instantiation; any other count, which the sumScores contract
    // limits to maxGroup, uses the maxGroup one.
    switch (count) {
    case 1:
        addScores<1>(scores, numPositions, indexes, tables);
        break;
    case 2:
        addScores<2>(scores, numPositions, indexes, tables);
        break;
    case 3:
        addScores<3>(scores, numPositions, indexes, tables);
        break;
    default:
        addScores<CombinationTrainer::maxGroup>(scores, numPositions, indexes, tables);
        break;
    }
}

} // namespace

CombinationTrainer::CombinationTrainer(const ComputeCoreData& data, const SubjectOrderedGenotype& genotype,
                                       std::uint32_t numPartitions, std::uint32_t dim)
    : genotype_(genotype), dim_(dim), numPositions_(data.numSubjects()), paddedPositions_(genotype.paddedPositions()), sums_(maxGroup, CellSums(numPartitions, dim)),
      scores_(data.reorderedScores()),
      cells_(genotype, dim, sums_[0],
             trainingPositionBases(scores_.get(), numPositions_, numPartitions, sums_[0])),
      ratio_(*data.score), values_(numPartitions), indexesFitTwoBytes_(sums_[0].tableLength() <= std::size_t{UINT16_MAX} + 1) {}

void CombinationTrainer::sumScores(const std::uint32_t* combinations, std::size_t count) {
    if (indexesFitTwoBytes_) {
        sumScores_(narrowPrefix_, narrowIndexes_, combinations, count);
    } else {
        sumScores_(widePrefix_, wideIndexes_, combinations, count);
    }
}

template <class Index>
void CombinationTrainer::sumScores_(std::vector<Index>& prefix, std::vector<Index>& indexes,
                                    const std::uint32_t* combinations, std::size_t count) {
    if (indexes.empty()) {
        prefix.resize(paddedPositions_);
        indexes.resize(maxGroup * paddedPositions_);
    }
    // preparePrefix returns true only when the prefix changed, so the narrowed copy is refreshed
    // only then.
    if (cells_.preparePrefix(combinations)) {
        cells_.copyPrefix(prefix.data());
    }
    const Index* indexesOf[maxGroup];
    float* tables[maxGroup];
    for (std::size_t k = 0; k < count; ++k) {
        Index* combinationIndexes = &indexes[k * paddedPositions_];
        genotype_.decodeOnto(combinations[k * dim_ + dim_ - 1], static_cast<Index>(cells_.lastWeight()),
                             prefix.data(), combinationIndexes);
        indexesOf[k] = combinationIndexes;
        sums_[k].clear();
        tables[k] = sums_[k].table();
    }
    addScoresOfGroup(count, scores_.get(), numPositions_, indexesOf, tables);
}

const float* CombinationTrainer::trainingValues(std::size_t k) {
    // values_ is shared by every k, so the returned pointer holds only the latest call's values.
    sums_[k].trainingValues(ratio_, values_.data());
    return values_.data();
}

} // namespace Vorq
} // namespace Gwas
