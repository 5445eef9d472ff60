#include "RandSeedArray.h"

#include <cstdlib>
#include <vector>

namespace Gwas {
namespace Vorq {

// The low 15 bits keep the 32768 values that a generator with a maximum of
// 32767 gives; the C library's larger maximum would overflow the shift.
unsigned long long randSeedValue(int draw) {
    return static_cast<unsigned long long>(draw & 32767) << 49;
}

boost::shared_ptr<CudaDevArray<unsigned long long>> createRandSeedArray(int devIdx, std::uint64_t n) {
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
