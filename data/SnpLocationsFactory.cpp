/*
 * Builds the SNP locations of a genotype, either all zero when there is no map, or from a native
 * map file. For a map file, the SNP column is first checked against the genotype's names as a
 * whole. Each line is then stored in the slot of its SNP's genotype index.
 */
#include "SnpLocationsFactory.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "DataFileExceptions.h"
#include "NameIdxMapInternal.h"
#include "UnsignedNumberInternal.h"
#include "Utility.h"

namespace Gwas {

SnpLocations DefaultSnpLocationsFactory::create(const NameIdxMap& snps) {
    const std::size_t count = snps.size();
    // new[] leaves both arrays uninitialized, so they are zeroed here; chromosome 0 marks every
    // SNP as unplaced.
    SnpLocations locations(count);
    std::fill(locations.chrs.get(), locations.chrs.get() + count, 0);
    std::fill(locations.bps.get(), locations.bps.get() + count, 0);
    return locations;
}

SnpLocations NativeSnpLocationsFactory::create(const NameIdxMap& snps) {
    try {
        Utility::TextFile file(fileName_);
        // The whole SNP column is compared with the genotype before any
        // location is converted.
        const boost::shared_ptr<NameIdxMap> mapSnps = DataInternal::peekNameIdxMap(file, "SNP", nullptr, 0);
        DataInternal::checkConsistency(DataInternal::nameSet(snps), "The genotype data",
                                       DataInternal::nameSet(*mapSnps),
                                       std::string("the map file '") + fileName_ + "'", "SNP", "SNPs");
        const std::size_t count = snps.size();
        SnpLocations locations(count);
        std::vector<std::string> tokens;
        for (std::size_t line = 0; line < count; ++line) {
            // Each line must hold exactly name, chromosome and position; a wrong count throws
            // NumItemsException, and a missing line throws UnexpectedEofException.
            file.readTokens(tokens, 3);
            // The name, not the line order, picks the slot, so map lines may come in any order.
            const std::uint32_t idx = snps.left.at(tokens[0]);
            try {
                // A chromosome above 255, such as 300, exceeds unsigned char and throws
                // BadNativeChrException.
                locations.chrs[idx] =
                    DataInternal::parseUnsignedToken<unsigned char, BadNativeChrException, TagChrString>(tokens[1]);
                locations.bps[idx] =
                    DataInternal::parseUnsignedToken<std::uint32_t, BadBpException, TagBpString>(tokens[2]);
            } catch (Exception& e) {
                // Only the line number is added here; the outer handler adds the file type and
                // name.
                e << TagLineNo(file.lineNo);
                throw;
            }
        }
        return locations;
    } catch (Exception& e) {
        e << TagFileType("map") << TagFileName(fileName_);
        throw;
    }
}

} // namespace Gwas
