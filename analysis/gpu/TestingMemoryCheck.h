#pragma once

#include "CudaDevConf.h"
#include "analysis/core/ComputeCoreData.h"

namespace Gwas {
namespace Vorq {

// Refuses a GPU whose free memory cannot hold the testing device of a scan
// dimension and what the runtime adds to it (DeviceMemoryNeed), with
// CudaTestingMemoryException naming the bytes needed and the --blocks and
// --threads that would fit. Called before the dimension's training: the
// testing device is set up only after it.
void checkTestingMemory(const CudaDevConf& devConf, const ComputeCoreData& data, unsigned int scanDim,
                        unsigned int numPartitions);

} // namespace Vorq
} // namespace Gwas
