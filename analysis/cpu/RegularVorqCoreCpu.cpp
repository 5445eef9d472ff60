/*
 * Trains each dimension's combinations in groups that share their first dim - 1 SNPs, with
 * LaneTrainer where it is usable and expected to pay, and otherwise with CombinationTrainer on a
 * subject-ordered copy of the genotype kept per data bundle. Each group's training values are
 * offered to one selected list per partition, and the combinations across all lists are counted
 * into the returned map. Testing takes each candidate's accuracy on the real scores, then on a
 * chain of permuted scores, and reports the share of permutations that reach it.
 */
#include "RegularVorqCoreCpu.h"

#include <utility>

#include "CandidateTester.h"
#include "PackedSubjectOrder.h"
#include "analysis/core/RandomShuffle.h"

namespace Gwas {
namespace Vorq {

namespace {

CvcMap calcCvcMap(const std::vector<SelectedList>& lists) {
    CvcMap cvcs;
    for (const SelectedList& list : lists) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // A combination selected in several partitions is counted once per list that holds it.
            ++cvcs[list.combination(i)];
        }
    }
    return cvcs;
}

// Changes which score each subject carries; pairs exchange the scores of
// subjects 2m and 2m + 1 of the input order.
void permute(std::vector<float>& scores, bool isPairwise, const RandomShuffler& shuffler) {
    if (isPairwise) {
        for (std::size_t j = 0; j + 1 < scores.size(); j += 2) {
            // Each pair swaps on a coin flip from hostRandom; with an odd number of subjects the
            // last score never moves.
            if (hostRandom.next() % 2 != 0) {
                std::swap(scores[j], scores[j + 1]);
            }
        }
    } else {
        shuffler.shuffle(scores.data());
    }
}

} // namespace

const SubjectOrderedGenotype& RegularVorqCoreCpu::orderedGenotype_() {
    // Rebuilt when there is no layout yet or data_ points to another bundle; the pointers are
    // compared, not the data.
    if (!laidOutGenotype_ || laidOutData_ != data_) {
        // The old copy is freed before the new one is built, so two layouts are never held at
        // once.
        laidOutGenotype_.reset();
        laidOutGenotype_.reset(new SubjectOrderedGenotype(*data_->genotype, data_->shuffleMap, data_->numSubjects()));
        laidOutData_ = data_;
    }
    return *laidOutGenotype_;
}

bool RegularVorqCoreCpu::trainsInLanes(std::uint32_t dim) const {
    return LaneTrainer::usable(numPartitions_, dim) &&
           LaneTrainer::pays(data_->genotype->numSnps(), data_->numSubjects(), numPartitions_, dim);
}

CvcMap RegularVorqCoreCpu::train(CombinationGenerator& generator) {
    const std::uint32_t dim = generator.dim();
    if (trainsInLanes(dim)) {
        // LaneTrainer reads the packed matrix itself, so the subject-ordered copy is neither built
        // nor needed on this path.
        LaneTrainer trainer(*data_, numPartitions_, dim);
        return trainInGroups_(trainer, generator);
    }
    CombinationTrainer trainer(*data_, orderedGenotype_(), numPartitions_, dim);
    return trainInGroups_(trainer, generator);
}

template <class Trainer>
CvcMap RegularVorqCoreCpu::trainInGroups_(Trainer& trainer, CombinationGenerator& generator) {
    const std::uint32_t dim = generator.dim();
    std::vector<SelectedList> lists(numPartitions_, SelectedList(numSelEachTrain_, dim));
    CombinationGroup group(dim, Trainer::maxGroup);
    while (generator.next()) {
        const std::uint32_t* combination = generator.combination();
        // Skipped combinations never enter a group and never advance the training progress.
        if (data_->snpsTooClose(combination, dim, shortestSnpDist_)) {
            continue;
        }
        // When the group cannot take the combination, it is trained and emptied first, so the
        // combination begins the next group.
        if (!group.accepts(combination)) {
            trainGroup_(trainer, group, lists);
        }
        group.add(combination);
    }
    // The last group left when the generator runs out; trainGroup_ returns at once if it is empty.
    trainGroup_(trainer, group, lists);
    return calcCvcMap(lists);
}

// The combinations are offered and counted in the order they were met, each
// once its labels are known, so a failure comes after the same ones as in
// one pass per combination.
template <class Trainer>
void RegularVorqCoreCpu::trainGroup_(Trainer& trainer, CombinationGroup& group, std::vector<SelectedList>& lists) {
    if (group.empty()) {
        return;
    }
    trainer.sumScores(group.combinations(), group.size());
    for (std::size_t k = 0; k < group.size(); ++k) {
        // These values hold only until the next sumScores, so they are offered before the next
        // group is summed.
        const float* values = trainer.trainingValues(k);
        for (std::uint32_t p = 0; p < numPartitions_; ++p) {
            lists[p].offer(group.combination(k), values[p]);
        }
        trainingProgress_->advance(1);
    }
    group.clear();
}

std::vector<TestResult> RegularVorqCoreCpu::test(const std::vector<SnpCombination>& candidates) {
    const float* scores = data_->score->values().get();
    // One chain of permutations runs through all candidates.
    std::vector<float> permuted(scores, scores + data_->numSubjects());
    const RandomShuffler shuffler(data_->numSubjects());
    const PackedSubjectOrder genotype(*data_->genotype, data_->shuffleMap, data_->numSubjects());
    std::vector<TestResult> results;
    results.reserve(candidates.size());
    for (const SnpCombination& candidate : candidates) {
        CandidateTester tester(*data_, genotype, numPartitions_, candidate);
        const float observed = tester.testAccuracy(scores);
        testingProgress_->advance(1);
        double count = 0.0;
        for (std::uint32_t k = 0; k < numPermutations_; ++k) {
            permute(permuted, isPairwise_, shuffler);
            // A tie counts as reaching the observed accuracy: 3 such permutations out of 1000 give
            // 0.003.
            if (tester.testAccuracy(permuted.data()) >= observed) {
                count += 1.0;
            }
            testingProgress_->advance(1);
        }
        results.push_back(TestResult{observed, count / numPermutations_});
    }
    return results;
}

} // namespace Vorq
} // namespace Gwas
