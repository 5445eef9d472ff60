#pragma once

#include <cstdint>

#include "DeviceMemoryNeed.h"

namespace Gwas {
namespace Vorq {

// The device memory that one GPU needs through a scan dimension: its training
// device, then its testing device. They never coexist, since each is set up
// on a reset GPU after the other is released, so the need is the larger of
// the two, each with its own room for the runtime.
class DimensionMemoryNeed {
public:
    DimensionMemoryNeed(const DeviceMemoryNeed& training, const DeviceMemoryNeed& testing);

    // The bytes on a GPU at the dimension's fullest with numThreadsTotal slots.
    std::uint64_t bytesOnGpuFor(std::uint64_t numThreadsTotal) const;
    // The most thread slots, fewer than the numThreadsTotal that did not
    // fit, whose need on a GPU fits in freeBytes, each number of slots tried
    // with the room for the runtime that its own arrays take; 0 when not
    // even one slot's need fits.
    std::uint64_t slotsOnGpuWithin(std::uint64_t freeBytes, std::uint64_t numThreadsTotal) const;

private:
    DeviceMemoryNeed training_;
    DeviceMemoryNeed testing_;
};

} // namespace Vorq
} // namespace Gwas
