#include "DeviceMemoryNeed.h"

#include <limits>

#include "CudaArrays.h"

namespace Gwas {
namespace Vorq {

std::uint64_t DeviceMemoryNeed::bytesFor(std::uint64_t numThreadsTotal) const {
    const std::uint64_t slotBytes = checkedProduct(bytesPerSlot, numThreadsTotal);
    if (slotBytes > std::numeric_limits<std::uint64_t>::max() - fixedBytes) {
        CudaDeviceMemAllocException e;
        BOOST_THROW_EXCEPTION(e);
    }
    return fixedBytes + slotBytes;
}

std::uint64_t DeviceMemoryNeed::slotsWithin(std::uint64_t freeBytes) const {
    if (freeBytes < fixedBytes) {
        return 0;
    }
    return (freeBytes - fixedBytes) / bytesPerSlot;
}

} // namespace Vorq
} // namespace Gwas
