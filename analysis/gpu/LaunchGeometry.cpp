/*
 * Turns the asked blocks and threads into a checked launch geometry for one GPU.
 */
#include "LaunchGeometry.h"

#include <algorithm>

#include "CudaDeviceCore.h"
#include "CudaExceptions.h"

namespace Gwas {
namespace Vorq {

LaunchGeometry launchGeometryOf(unsigned int numBlocks, unsigned int numThreads, const cudaDeviceProp& properties) {
    if (numBlocks == 0) {
        // Example: 80 multiprocessors give 800 blocks; a reported count of 0 still leaves 0
        // blocks, which is refused below.
        numBlocks = 10 * static_cast<unsigned int>(properties.multiProcessorCount);
    }
    // A negative property value is clamped to 0, and then any request fails that bound.
    const std::uint64_t maxBlocks = static_cast<std::uint64_t>(std::max(properties.maxGridSize[0], 0));
    // A block beyond the kernels' launch bounds could lack registers on the GPU.
    const std::uint64_t maxThreads = std::min<std::uint64_t>(std::max(properties.maxThreadsPerBlock, 0),
                                                             CudaDeviceCore::kernelMaxThreadsPerBlock);
    if (numBlocks == 0 || numThreads == 0 || numBlocks > maxBlocks || numThreads > maxThreads) {
        CudaGeometryException e;
        e << TagNumBlocks(numBlocks) << TagNumThreads(numThreads) << TagMaxNumBlocks(maxBlocks)
          << TagMaxNumThreads(maxThreads);
        BOOST_THROW_EXCEPTION(e);
    }
    // The product is taken in 64 bits: 800 blocks of 256 threads give 204800 slots.
    return LaunchGeometry{numBlocks, numThreads, static_cast<std::uint64_t>(numThreads) * numBlocks};
}

} // namespace Vorq
} // namespace Gwas
