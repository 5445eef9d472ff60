/*
 * Holds the global kept-SNP mask. List files set or clear its bits, and keptSnps turns the set
 * bits into ascending indices for the writers.
 */
#include "SnpMask.h"

#include "data/SnpIdxSet.h"

namespace Gwas {
namespace Filter {

boost::dynamic_bitset<unsigned int> snpMask;

void applySnpList(const NameIdxMap& snps, const char* fileName, bool keep) {
    for (const unsigned int idx : snpIdxSet(snps, fileName)) {
        snpMask[idx] = keep;
    }
}

std::vector<unsigned int> keptSnps() {
    std::vector<unsigned int> kept;
    // Reserves exactly the number of set bits, so the push_backs never reallocate.
    kept.reserve(snpMask.count());
    for (std::size_t i = snpMask.find_first(); i != snpMask.npos; i = snpMask.find_next(i)) {
        kept.push_back(static_cast<unsigned int>(i));
    }
    return kept;
}

} // namespace Filter
} // namespace Gwas
