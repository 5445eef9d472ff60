/*
 * Fills a device array with seed values drawn from the host's rand. Each value is built on the
 * host, then the whole array is copied to the device in one call.
 */
#include "RandSeedArray.h"

#include <cstdlib>
#include <vector>

namespace Gwas {
namespace Vorq {

unsigned int randSeedDraw(int draw) {
    // Keeps the low 15 bits, 0 to 32767, whatever range this rand has.
    return static_cast<unsigned int>(draw) & 32767u;
}

// The shift of a full draw would overflow 64 bits.
unsigned long long randSeedValue(int draw) {
    // 15 bits shifted by 49 fill the top of the 64 bits. For example, draw 1 gives 2^49.
    return static_cast<unsigned long long>(randSeedDraw(draw)) << 49;
}

boost::shared_ptr<CudaDevArray<unsigned long long>> createRandSeedArray(int devIdx, std::uint64_t n) {
    // Uses one rand call per value, in order, so the values depend on the host generator's seed.
    std::vector<unsigned long long> values(n);
    for (unsigned long long& value : values) {
        value = randSeedValue(std::rand());
    }
    boost::shared_ptr<CudaDevArray<unsigned long long>> seeds(new CudaDevArray<unsigned long long>(devIdx, n));
    seeds->copyFromHost(values.data(), n);
    return seeds;
}

} // namespace Vorq
} // namespace Gwas
