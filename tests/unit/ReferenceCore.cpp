/*
 * Recomputes the training and testing of SNP combinations cell by cell, for comparison with the
 * core. For each combination, every subject in shuffle order falls into partition i %
 * numPartitions and into a genotype cell numbered in base 3. Its score goes to that partition's
 * case table when non-negative and to its control table when negative. A partition's training sums
 * are the totals over all partitions minus its own test sums. train ranks combinations by
 * trainingValues in one list per partition and counts list memberships; test compares testAccuracy
 * on the real scores with its values on permuted scores.
 */
#include "ReferenceCore.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

using Gwas::Vorq::ComputeCoreData;
using Gwas::Vorq::SnpCombination;

namespace ReferenceCore {

namespace {

// Indexed [partition][cell]; a combination of k SNPs has 3^k cells.
typedef std::vector<std::vector<float>> Table; // [partition][cell]

// Score sums of the subjects of each partition: non-negative scores go to caseSums and negative
// ones to ctrlSums, so every ctrlSums entry is zero or below.
struct PartitionSums {
    Table caseSums;
    Table ctrlSums;
};

// For partition p, testSums holds the subjects of p, while trainCaseSums and trainCtrlSums hold
// those of every other partition.
struct ScoreSums {
    Table trainCaseSums;
    Table trainCtrlSums;
    PartitionSums testSums;
};

// 3 to the power of the combination size: 1 SNP gives 3 cells, 2 give 9, and an empty combination
// gives 1.
std::uint32_t numCells(const SnpCombination& combination) {
    std::uint32_t cells = 1;
    for (std::size_t j = 0; j < combination.size(); ++j) {
        cells *= 3;
    }
    return cells;
}

// Numbers the cell in base 3 with the first SNP as the lowest digit, e.g. codes (2, 1) give 2 + 1
// * 3 = 5. A code of 3 marks a missing genotype: the function returns false at once, leaving cell
// unfinished, and callers then skip the subject.
bool getGenotypeIndex(const ComputeCoreData& data, std::uint32_t subject, const SnpCombination& combination,
                      std::uint32_t& cell) {
    cell = 0;
    std::uint32_t weight = 1;
    for (const std::uint32_t snp : combination) {
        const unsigned int code = data.genotype->code(subject, snp);
        if (code == 3) {
            return false;
        }
        cell += code * weight;
        weight *= 3;
    }
    return true;
}

// Walks positions i of the shuffle order, reads the subject at shuffleMap[i] and assigns it to
// partition i % numPartitions, so with 5 partitions positions 0, 5, 10, ... form partition 0. A
// subject missing any genotype of the combination enters no table.
PartitionSums sumScoresByPartition(const ComputeCoreData& data, const float* scores,
                                   const SnpCombination& combination, std::uint32_t numPartitions) {
    const std::uint32_t cells = numCells(combination);
    PartitionSums sums{Table(numPartitions, std::vector<float>(cells, 0.0f)),
                       Table(numPartitions, std::vector<float>(cells, 0.0f))};
    const std::size_t numSubjects = data.score->subjects()->size();
    for (std::size_t i = 0; i < numSubjects; ++i) {
        const std::uint32_t subject = data.shuffleMap[i];
        const float x = scores[subject];
        std::uint32_t cell;
        if (getGenotypeIndex(data, subject, combination, cell)) {
            const std::size_t p = i % numPartitions;
            // A score of exactly 0 counts on the case side.
            if (static_cast<double>(x) >= 0.0) {
                sums.caseSums[p][cell] += x;
            } else {
                sums.ctrlSums[p][cell] += x;
            }
        }
    }
    return sums;
}

// Starts from partition 0 and adds the others in partition order, which fixes the float rounding
// of the totals; the table needs at least one partition.
std::vector<float> sumOverPartitions(const Table& sums) {
    std::vector<float> totals(sums[0]);
    for (std::size_t p = 1; p < sums.size(); ++p) {
        for (std::size_t c = 0; c < totals.size(); ++c) {
            totals[c] = totals[c] + sums[p][c];
        }
    }
    return totals;
}

// Training sums come from subtracting each partition's test sums from the totals, not from adding
// up the other partitions, so they carry the rounding of that subtraction. The copies into
// trainCaseSums and trainCtrlSums only size the tables before every cell is overwritten.
ScoreSums calcScoreSums(const ComputeCoreData& data, const float* scores, const SnpCombination& combination,
                        std::uint32_t numPartitions) {
    ScoreSums sums;
    sums.testSums = sumScoresByPartition(data, scores, combination, numPartitions);
    const std::vector<float> caseTotals = sumOverPartitions(sums.testSums.caseSums);
    const std::vector<float> ctrlTotals = sumOverPartitions(sums.testSums.ctrlSums);
    sums.trainCaseSums = sums.testSums.caseSums;
    sums.trainCtrlSums = sums.testSums.ctrlSums;
    for (std::size_t p = 0; p < numPartitions; ++p) {
        for (std::size_t c = 0; c < caseTotals.size(); ++c) {
            sums.trainCaseSums[p][c] = caseTotals[c] - sums.testSums.caseSums[p][c];
            sums.trainCtrlSums[p][c] = ctrlTotals[c] - sums.testSums.ctrlSums[p][c];
        }
    }
    return sums;
}

// Combinations with their value, kept in descending order of value.
typedef std::vector<std::pair<SnpCombination, float>> SelList;

// In each partition's list, skips entries with a greater value and inserts before the first one
// that is not greater. A new combination therefore goes ahead of any with an equal value, and the
// later of two equal combinations survives a trim. A NaN value compares false everywhere and goes
// to the end. A list briefly holds capacity + 1 entries before the last is dropped; capacity 0
// keeps nothing.
void insertIntoSelLists(std::vector<SelList>& lists, const SnpCombination& combination,
                        const std::vector<float>& values, std::uint32_t capacity) {
    for (std::size_t p = 0; p < lists.size(); ++p) {
        SelList::iterator at = lists[p].begin();
        while (at != lists[p].end() && !(values[p] >= at->second)) {
            ++at;
        }
        lists[p].insert(at, std::make_pair(combination, values[p]));
        if (lists[p].size() > capacity) {
            lists[p].pop_back();
        }
    }
}

// Checks each unordered pair once through a < b. A pair is too close only on the same non-zero
// chromosome and with an absolute gap strictly below distance. Positions 1000 and 1499 on
// chromosome 3 (gap 499) are too close for distance 500 but not for 499, and distance 0 rejects
// nothing.
bool snpsTooClose(const ComputeCoreData& data, const SnpCombination& combination, std::uint32_t distance) {
    const Gwas::SnpLocations& locations = data.genotype->snpLocations();
    for (const std::uint32_t a : combination) {
        for (const std::uint32_t b : combination) {
            const long long gap = static_cast<long long>(locations.bps[a]) - locations.bps[b];
            if (a < b && locations.chrs[a] != 0 && locations.chrs[a] == locations.chrs[b] &&
                (gap < 0 ? -gap : gap) < distance) {
                return true;
            }
        }
    }
    return false;
}

// Pairwise mode swaps each adjacent pair (0,1), (2,3), ... with even chance from std::rand;
// otherwise the whole vector is shuffled. Either way perm changes in place, so each call starts
// from the previous call's result.
void permute(std::vector<float>& perm, bool isPairwise) {
    if (isPairwise) {
        for (std::size_t j = 0; j < perm.size(); j += 2) {
            if (std::rand() % 2 != 0) {
                std::swap(perm[j], perm[j + 1]);
            }
        }
    } else {
        std::random_shuffle(perm.begin(), perm.end());
    }
}

} // namespace

// For each partition, adds one term per cell from the training sums: tc when the cell has no
// control mass (tn above -1e-6), otherwise tc when ratio >= tc / tn and -tn when not. Since tn is
// negative, ratio -1 picks the larger of tc and |tn|, with ties going to tc. For example, tc 2 and
// tn -1 give tc/tn = -2, so 2 is added; tc 0.5 and tn -1 give -0.5, so 1 is added.
std::vector<float> trainingValues(const ComputeCoreData& data, const SnpCombination& combination,
                                  std::uint32_t numPartitions) {
    const ScoreSums sums = calcScoreSums(data, data.score->values().get(), combination, numPartitions);
    std::vector<float> values(numPartitions, 0.0f);
    for (std::size_t p = 0; p < numPartitions; ++p) {
        for (std::size_t c = 0; c < sums.trainCaseSums[p].size(); ++c) {
            const float tc = sums.trainCaseSums[p][c];
            const float tn = sums.trainCtrlSums[p][c];
            if (static_cast<double>(tn) > -1e-6) {
                values[p] += tc;
            } else if (data.score->ratio() >= tc / tn) {
                values[p] += tc;
            } else {
                values[p] -= tn;
            }
        }
    }
    return values;
}

// Labels each cell from the training sums by the rule of trainingValues, then scores the
// partition's test sums. correct collects the test case sum of case-labelled cells and the test
// control magnitude of control-labelled cells; mass collects the test magnitude of every cell. A
// cell with no training controls counts as case only when tc exceeds 1e-6, and otherwise adds
// nothing to correct.
float testAccuracy(const ComputeCoreData& data, const float* scores, const SnpCombination& combination,
                   std::uint32_t numPartitions) {
    const ScoreSums sums = calcScoreSums(data, scores, combination, numPartitions);
    float accuracy = 0.0f;
    for (std::size_t p = 0; p < numPartitions; ++p) {
        float correct = 0.0f;
        float mass = 0.0f;
        for (std::size_t c = 0; c < sums.trainCaseSums[p].size(); ++c) {
            const float tc = sums.trainCaseSums[p][c];
            const float tn = sums.trainCtrlSums[p][c];
            const float sc = sums.testSums.caseSums[p][c];
            const float sn = sums.testSums.ctrlSums[p][c];
            if (static_cast<double>(tn) > -1e-6) {
                if (static_cast<double>(tc) > 1e-6) {
                    correct += sc;
                }
            } else if (data.score->ratio() >= tc / tn) {
                correct += sc;
            } else {
                correct -= sn;
            }
            mass += sc - sn;
        }
        // A partition with mass of 1e-6 or less adds 0 but still counts in the division by
        // numPartitions, so it lowers the mean: 4 perfect partitions and one empty one give 0.8.
        if (static_cast<double>(mass) > 1e-6) {
            accuracy += correct / mass;
        }
    }
    return accuracy / static_cast<float>(numPartitions);
}

// Combinations closer than shortestSnpDist are skipped before scoring. Each kept combination is
// copied from the generator's dim() indices, scored for all partitions at once and offered to
// every partition list. The CVC map then counts how many lists each combination ended in, from 1
// to numPartitions.
Gwas::Vorq::CvcMap train(const ComputeCoreData& data, Gwas::Vorq::CombinationGenerator& generator,
                         const Settings& settings) {
    std::vector<SelList> lists(settings.numPartitions);
    while (generator.next()) {
        const SnpCombination combination(generator.combination(), generator.combination() + generator.dim());
        if (snpsTooClose(data, combination, settings.shortestSnpDist)) {
            continue;
        }
        insertIntoSelLists(lists, combination, trainingValues(data, combination, settings.numPartitions),
                           settings.numSelEachTrain);
    }
    Gwas::Vorq::CvcMap cvcs;
    for (const SelList& list : lists) {
        for (const SelList::value_type& entry : list) {
            cvcs[entry.first] += 1;
        }
    }
    return cvcs;
}

// perm starts as a copy of the scores and is permuted in place for every permutation of every
// candidate without being reset, so later candidates start from the order earlier ones left. The
// p-value is the share of permutations whose accuracy reaches the observed one, ties included: 3
// of 100 give 0.03.
std::vector<Gwas::Vorq::TestResult> test(const ComputeCoreData& data, const std::vector<SnpCombination>& candidates,
                                         const Settings& settings) {
    const float* scores = data.score->values().get();
    std::vector<float> perm(scores, scores + data.score->subjects()->size());
    std::vector<Gwas::Vorq::TestResult> results;
    for (const SnpCombination& candidate : candidates) {
        const float observed = testAccuracy(data, scores, candidate, settings.numPartitions);
        double count = 0.0;
        for (std::uint32_t k = 0; k < settings.numPermutations; ++k) {
            permute(perm, settings.isPairwise);
            if (testAccuracy(data, perm.data(), candidate, settings.numPartitions) >= observed) {
                count += 1.0;
            }
        }
        results.push_back(Gwas::Vorq::TestResult{observed, count / settings.numPermutations});
    }
    return results;
}

} // namespace ReferenceCore
