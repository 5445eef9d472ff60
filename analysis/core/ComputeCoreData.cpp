/*
 * Answers per-scan queries over the genotype and score it points to: scores in subject order
 * through shuffleMap, the case count through countCases, and a proximity test on SNP locations.
 */
#include "ComputeCoreData.h"

#include "ShuffleMap.h"

namespace Gwas {
namespace Vorq {

boost::shared_array<float> ComputeCoreData::reorderedScores() const {
    const std::uint32_t count = numSubjects();
    const boost::shared_array<float> values = score->values();
    // A fresh array; shuffleMap must map each of the numSubjects positions to a valid subject.
    boost::shared_array<float> reordered(new float[count]);
    for (std::uint32_t i = 0; i < count; ++i) {
        reordered[i] = values[shuffleMap[i]];
    }
    return reordered;
}

std::uint32_t ComputeCoreData::numCases() const {
    return static_cast<std::uint32_t>(countCases(*score));
}

bool ComputeCoreData::snpsTooClose(const std::uint32_t* combination, std::uint32_t dim,
                                   std::uint32_t distance) const {
    const SnpLocations& locations = genotype->snpLocations();
    for (std::uint32_t a = 0; a < dim; ++a) {
        const unsigned char chr = locations.chrs[combination[a]];
        // Chromosome 0 is never matched, so such SNPs are never too close to any other.
        if (chr == 0) {
            continue;
        }
        const std::uint32_t bpA = locations.bps[combination[a]];
        for (std::uint32_t b = a + 1; b < dim; ++b) {
            if (locations.chrs[combination[b]] != chr) {
                continue;
            }
            const std::uint32_t bpB = locations.bps[combination[b]];
            // Absolute gap without unsigned wrap: positions 1000 and 1500 with distance 600 give
            // 500, too close; a distance of 0 never rejects.
            if ((bpA > bpB ? bpA - bpB : bpB - bpA) < distance) {
                return true;
            }
        }
    }
    return false;
}

} // namespace Vorq
} // namespace Gwas
