#pragma once

#include <cstdint>

#include <cuda_runtime_api.h>

namespace Gwas {
namespace Vorq {

// How one GPU launches the kernels: blocks per grid, threads per block, and
// their product, the thread slots of a launch.
struct LaunchGeometry {
    unsigned int numBlocks;
    unsigned int numThreads;
    std::uint64_t numThreadsTotal;
};

// The geometry asked of a GPU with these properties, 0 blocks standing for
// ten per multiprocessor. No blocks, no threads, or more than the GPU or the
// kernels' launch bounds allow is refused with CudaGeometryException, to
// which the caller adds the device index.
LaunchGeometry launchGeometryOf(unsigned int numBlocks, unsigned int numThreads, const cudaDeviceProp& properties);

} // namespace Vorq
} // namespace Gwas
