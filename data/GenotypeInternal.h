#pragma once

#include <cstdint>

#include <boost/shared_array.hpp>

namespace DataInternal {

// A zeroed matrix for numSnps SNPs and numSubjects subjects.
boost::shared_array<unsigned char> allocateGenotypes(std::uint64_t numSnps, std::uint64_t numSubjects);

inline void storeGenotype(unsigned char* row, std::uint64_t snp, unsigned char code) {
    row[snp / 4] |= static_cast<unsigned char>(code << (2 * (snp % 4)));
}

} // namespace DataInternal
