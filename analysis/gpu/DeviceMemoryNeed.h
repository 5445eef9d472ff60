#pragma once

#include <cstdint>
#include <vector>

namespace Gwas {
namespace Vorq {

// The bytes of one device array: a part that every thread slot adds and a
// part that does not grow with them.
struct ArrayBytes {
    std::uint64_t fixedBytes;
    std::uint64_t bytesPerSlot;

    std::uint64_t bytesFor(std::uint64_t numThreadsTotal) const;
};

// The device memory that a device takes, from its arrays in the order it
// allocates and releases them. The arrays count to the byte, pitched rows
// with their padding, as the emulated machine allocates. A GPU takes more:
// the device module, loaded at the first publish, and the runtime's rounding
// of allocations to whole granules; the figures "on a GPU" reserve room for
// both.
class DeviceMemoryNeed {
public:
    // 2 MiB: the granule to which the runtime rounds allocations.
    static constexpr std::uint64_t allocationGranuleBytes = 2097152;
    // The loaded device module's code, constants and globals (about 0.35 MiB,
    // most of it the device random library's tables) in a granule of its
    // own; tests/device-code checks the compiled module against it.
    static constexpr std::uint64_t deviceModuleBytes = 2097152;

    void allocate(const ArrayBytes& array);
    void release(const ArrayBytes& array);

    // The arrays' bytes at the device's fullest with numThreadsTotal slots;
    // a need beyond 64 bits is refused as a lack of device memory.
    std::uint64_t bytesFor(std::uint64_t numThreadsTotal) const;
    // The need on a GPU: the arrays, the module, a granule for each array of
    // a granule or more, and one granule for the smaller arrays, which the
    // runtime packs into shared granules.
    std::uint64_t bytesOnGpuFor(std::uint64_t numThreadsTotal) const;

private:
    std::uint64_t runtimeReserveFor(std::uint64_t numThreadsTotal) const;

    ArrayBytes held_{0, 0};
    // Each part at its largest: their sum is the fullest the device gets
    // while no fixed array is released, and more than that after.
    ArrayBytes fullest_{0, 0};
    // Every array allocated, released ones included.
    std::vector<ArrayBytes> arrays_;
};

} // namespace Vorq
} // namespace Gwas
