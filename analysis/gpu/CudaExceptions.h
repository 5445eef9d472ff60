#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Exception.h"

namespace Gwas {

// The runtime call that failed, and the runtime's name and text of its error.
typedef boost::error_info<struct TagCudaCallTag, std::string> TagCudaCall;
typedef boost::error_info<struct TagCudaErrorTag, std::string> TagCudaError;
typedef boost::error_info<struct TagNumBlocksTag, std::uint64_t> TagNumBlocks;
typedef boost::error_info<struct TagNumThreadsTag, std::uint64_t> TagNumThreads;
typedef boost::error_info<struct TagMaxNumBlocksTag, std::uint64_t> TagMaxNumBlocks;
typedef boost::error_info<struct TagMaxNumThreadsTag, std::uint64_t> TagMaxNumThreads;
typedef boost::error_info<struct TagBatchSizeTag, std::uint64_t> TagBatchSize;

// One GPU of a run whose memory was checked: its free memory, the geometry it
// was given and the bytes that needs, and the geometry that fits: the given
// one where the bytes fit, none (0 blocks of 0 threads) where not even one
// thread would.
struct GpuMemoryFit {
    int devIdx;
    std::uint64_t bytesFree;
    std::uint64_t bytesNeeded;
    std::uint64_t numBlocks;
    std::uint64_t numThreads;
    std::uint64_t fitNumBlocks;
    std::uint64_t fitNumThreads;

    bool isShort() const { return bytesNeeded > bytesFree; }
};
// The GPUs as the technical details of diagnostic.txt show them.
std::string to_string(const std::vector<GpuMemoryFit>& fits);
// Every GPU of the run, in the run's order.
typedef boost::error_info<struct TagGpuMemoryFitsTag, std::vector<GpuMemoryFit>> TagGpuMemoryFits;

// A runtime call on a GPU (a copy, a wait, a launch, a reset) that reported an
// error: the results on that GPU cannot be trusted, so the run ends.
GWAS_EXCEPTION_CLASS(CudaCallFailedException, CudaException);
// A launch geometry of no blocks or no threads, or beyond the device's limits.
GWAS_EXCEPTION_CLASS(CudaGeometryException, CudaException);
// More work items than a launch has thread slots: the items beyond would be lost.
GWAS_EXCEPTION_CLASS(CudaBatchTooLargeException, CudaException);
// GPUs whose free memory cannot hold the training or the testing device of
// their geometry.
GWAS_EXCEPTION_CLASS(CudaScanMemoryException, CudaException);

} // namespace Gwas
