/*
 * Turns host generator draws into seed values and uploads them as a device array.
 */
#include "RandSeedArray.h"

#include <vector>

#include "analysis/core/HostRandom.h"

namespace Gwas {
namespace Vorq {

unsigned int randSeedDraw(std::uint32_t draw) {
    // Example: a draw of 32773 keeps 5.
    return draw & 32767u;
}

// The shift of a full draw would overflow 64 bits.
unsigned long long randSeedValue(std::uint32_t draw) {
    // The largest value, 32767 × 2^49, is 2^64 − 2^49, which fits.
    return static_cast<unsigned long long>(randSeedDraw(draw)) << 49;
}

boost::shared_ptr<CudaDevArray<unsigned long long>> createRandSeedArray(int devIdx, std::uint64_t n) {
    // Takes one host draw per value, in order, so each call moves the shared host generator on by
    // n.
    std::vector<unsigned long long> values(n);
    for (unsigned long long& value : values) {
        value = randSeedValue(hostRandom.next());
    }
    boost::shared_ptr<CudaDevArray<unsigned long long>> seeds(new CudaDevArray<unsigned long long>(devIdx, n));
    seeds->copyFromHost(values.data(), n);
    return seeds;
}

} // namespace Vorq
} // namespace Gwas
