/*
 * Tracks a device's memory through the sequence of allocations and releases it makes. It keeps the
 * fixed and per-slot parts separately, so that the fullest point can be priced for any number of
 * thread slots, and adds the runtime's reserve for a GPU.
 */
#include "DeviceMemoryNeed.h"

#include <algorithm>
#include <limits>

#include "CudaArrays.h"

namespace Gwas {
namespace Vorq {

namespace {

// Throws CudaDeviceMemAllocException instead of wrapping when a + b would pass 2^64 − 1.
std::uint64_t checkedSum(std::uint64_t a, std::uint64_t b) {
    if (b > std::numeric_limits<std::uint64_t>::max() - a) {
        CudaDeviceMemAllocException e;
        BOOST_THROW_EXCEPTION(e);
    }
    return a + b;
}

} // namespace

std::uint64_t ArrayBytes::bytesFor(std::uint64_t numThreadsTotal) const {
    return checkedSum(fixedBytes, checkedProduct(bytesPerSlot, numThreadsTotal));
}

void DeviceMemoryNeed::allocate(const ArrayBytes& array) {
    held_.fixedBytes += array.fixedBytes;
    held_.bytesPerSlot += array.bytesPerSlot;
    // Example: allocate {100, 8}, allocate {0, 8}, release {0, 8}, allocate {0, 16} makes the held
    // per-slot bytes 8, 16, 8, 24 and leaves fullest at {100, 24}.
    fullest_.fixedBytes = std::max(fullest_.fixedBytes, held_.fixedBytes);
    fullest_.bytesPerSlot = std::max(fullest_.bytesPerSlot, held_.bytesPerSlot);
    arrays_.push_back(array);
}

void DeviceMemoryNeed::release(const ArrayBytes& array) {
    held_.fixedBytes -= array.fixedBytes;
    held_.bytesPerSlot -= array.bytesPerSlot;
}

std::uint64_t DeviceMemoryNeed::bytesFor(std::uint64_t numThreadsTotal) const {
    return fullest_.bytesFor(numThreadsTotal);
}

std::uint64_t DeviceMemoryNeed::bytesOnGpuFor(std::uint64_t numThreadsTotal) const {
    return checkedSum(bytesFor(numThreadsTotal), runtimeReserveFor(numThreadsTotal));
}

std::uint64_t DeviceMemoryNeed::runtimeReserveFor(std::uint64_t numThreadsTotal) const {
    // Released arrays are counted too, since arrays_ keeps them; with two arrays of a granule or
    // more the reserve is 2 MiB + 3 × 2 MiB = 8 MiB.
    const auto numLargeArrays = std::count_if(arrays_.begin(), arrays_.end(), [&](const ArrayBytes& array) {
        return array.bytesFor(numThreadsTotal) >= allocationGranuleBytes;
    });
    return deviceModuleBytes + (1 + static_cast<std::uint64_t>(numLargeArrays)) * allocationGranuleBytes;
}

} // namespace Vorq
} // namespace Gwas
