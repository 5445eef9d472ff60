#include "DimensionMemoryNeed.h"

#include <algorithm>

namespace Gwas {
namespace Vorq {

DimensionMemoryNeed::DimensionMemoryNeed(const DeviceMemoryNeed& training, const DeviceMemoryNeed& testing)
    : training_(training), testing_(testing) {}

std::uint64_t DimensionMemoryNeed::bytesOnGpuFor(std::uint64_t numThreadsTotal) const {
    return std::max(training_.bytesOnGpuFor(numThreadsTotal), testing_.bytesOnGpuFor(numThreadsTotal));
}

std::uint64_t DimensionMemoryNeed::slotsOnGpuWithin(std::uint64_t freeBytes, std::uint64_t numThreadsTotal) const {
    // The need grows with the slots, the room for the runtime in steps as
    // arrays reach a granule, so the most that fit are found by halving.
    std::uint64_t fitting = 0;
    std::uint64_t tooMany = numThreadsTotal;
    while (tooMany - fitting > 1) {
        const std::uint64_t middle = fitting + (tooMany - fitting) / 2;
        if (bytesOnGpuFor(middle) <= freeBytes) {
            fitting = middle;
        } else {
            tooMany = middle;
        }
    }
    return fitting;
}

} // namespace Vorq
} // namespace Gwas
