#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include <boost/shared_array.hpp>

namespace Gwas {

// The largest chromosome number, the largest value of the type that holds it.
const std::uint64_t maxChrNo = std::numeric_limits<unsigned char>::max();

// Chromosome (0 to 255, 0 when unknown) and base-pair position per SNP index.
struct SnpLocations {
    SnpLocations() = default;
    explicit SnpLocations(std::size_t n) : chrs(new unsigned char[n]), bps(new unsigned int[n]) {}

    boost::shared_array<unsigned char> chrs;
    boost::shared_array<unsigned int> bps;
};

} // namespace Gwas
