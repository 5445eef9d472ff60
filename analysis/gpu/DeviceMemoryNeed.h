#pragma once

#include <cstdint>

namespace Gwas {
namespace Vorq {

// The device memory that a device's arrays take: a part that every thread
// slot adds and a part that does not grow with them. Pitched rows count
// with their padding, allocations without the runtime's rounding of their
// sizes, so the figures are what the device needs at least.
struct DeviceMemoryNeed {
    std::uint64_t fixedBytes;
    std::uint64_t bytesPerSlot;

    // The need of numThreadsTotal slots; a need beyond 64 bits is refused as
    // a lack of device memory.
    std::uint64_t bytesFor(std::uint64_t numThreadsTotal) const;
    // The most thread slots whose need fits in freeBytes; 0 when not even
    // one does.
    std::uint64_t slotsWithin(std::uint64_t freeBytes) const;
};

} // namespace Vorq
} // namespace Gwas
