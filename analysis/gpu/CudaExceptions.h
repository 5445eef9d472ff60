#pragma once

#include <cstdint>
#include <string>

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
typedef boost::error_info<struct TagBytesFreeTag, std::uint64_t> TagBytesFree;
typedef boost::error_info<struct TagBytesNeededTag, std::uint64_t> TagBytesNeeded;
// A geometry that would fit, when there is one.
typedef boost::error_info<struct TagFitNumBlocksTag, std::uint64_t> TagFitNumBlocks;
typedef boost::error_info<struct TagFitNumThreadsTag, std::uint64_t> TagFitNumThreads;

// A runtime call on a GPU (a copy, a wait, a launch, a reset) that reported an
// error: the results on that GPU cannot be trusted, so the run ends.
GWAS_EXCEPTION_CLASS(CudaCallFailedException, CudaException);
// A launch geometry of no blocks or no threads, or beyond the device's limits.
GWAS_EXCEPTION_CLASS(CudaGeometryException, CudaException);
// More work items than a launch has thread slots: the items beyond would be lost.
GWAS_EXCEPTION_CLASS(CudaBatchTooLargeException, CudaException);
// A GPU whose free memory cannot hold the training or the testing device of
// its geometry.
GWAS_EXCEPTION_CLASS(CudaScanMemoryException, CudaException);

} // namespace Gwas
