#include "SnpLocationsFactory.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "DataFileExceptions.h"
#include "UnsignedNumber.h"
#include "Utility.h"

namespace {

const std::uint64_t maxChrNo = 255;
const std::uint64_t maxBp = std::numeric_limits<std::uint32_t>::max();

template <class BadNumberException, class TagString>
std::uint64_t parseLocation(const std::string& token, std::uint64_t max, unsigned int lineNo) {
    std::uint64_t value = 0;
    if (!DataInternal::parseUnsigned(token, value) || value > max) {
        BadNumberException e;
        e << TagString(token) << Gwas::TagLineNo(lineNo);
        BOOST_THROW_EXCEPTION(e);
    }
    return value;
}

} // namespace

namespace Gwas {

SnpLocations DefaultSnpLocationsFactory::create(const NameIdxMap& snps) {
    const std::size_t count = snps.size();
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
            file.readTokens(tokens, 3);
            const std::uint64_t idx = snps.left.at(tokens[0]);
            locations.chrs[idx] = static_cast<unsigned char>(
                parseLocation<BadNativeChrException, TagChrString>(tokens[1], maxChrNo, file.lineNo));
            locations.bps[idx] =
                static_cast<unsigned int>(parseLocation<BadBpException, TagBpString>(tokens[2], maxBp, file.lineNo));
        }
        return locations;
    } catch (Exception& e) {
        e << TagFileType("map") << TagFileName(fileName_);
        throw;
    }
}

} // namespace Gwas
