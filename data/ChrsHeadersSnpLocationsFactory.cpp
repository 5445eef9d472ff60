/*
 * Builds SNP locations from the chromosome headers alone. The header counts must add up to the
 * genotype's SNP count, and then each run gets its chromosome number and every position is 0.
 */
#include "ChrsHeadersSnpLocationsFactory.h"

#include <algorithm>
#include <cstdint>

#include "GeneralExceptions.h"

namespace Gwas {

SnpLocations ChrsHeadersSnpLocationsFactory::create(const NameIdxMap& snps) {
    const std::uint64_t numSnps = snps.size();
    std::uint64_t sum = 0;
    for (const std::pair<unsigned char, unsigned int>& chromosome : chromosomes_) {
        sum += chromosome.second;
    }
    // With headers (1, 3) and (2, 2) the sum is 5, so a genotype of 6 SNPs throws here; the 64-bit
    // sum cannot wrap over many counts.
    if (sum != numSnps) {
        NumItemsException e;
        e << TagItemType("SNP") << TagItemTypePlural("SNPs") << TagExpectedItemsSrc("The genotype data")
          << TagExpectedNumItems(numSnps) << TagActualItemsSrc("the _TotalSnps header") << TagActualNumItems(sum);
        BOOST_THROW_EXCEPTION(e);
    }
    SnpLocations locations(numSnps);
    unsigned char* chrs = locations.chrs.get();
    for (const std::pair<unsigned char, unsigned int>& chromosome : chromosomes_) {
        // fill_n returns the end of the run it wrote, so the next header's run starts right after
        // it, in header order.
        chrs = std::fill_n(chrs, chromosome.second, chromosome.first);
    }
    std::fill_n(locations.bps.get(), numSnps, 0u);
    return locations;
}

} // namespace Gwas
