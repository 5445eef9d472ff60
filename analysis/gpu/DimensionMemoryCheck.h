#pragma once

#include "CudaDevConf.h"
#include "analysis/core/ComputeCoreData.h"

namespace Gwas {
namespace Vorq {

// Refuses a GPU whose free memory cannot hold the training device or the
// testing device of a scan dimension with what the runtime adds to them
// (DimensionMemoryNeed), with CudaScanMemoryException naming the bytes
// needed and the --blocks and --threads that would fit. Called before
// training, so that a refused GPU has done no work.
void checkDimensionMemory(const CudaDevConf& devConf, const ComputeCoreData& data, unsigned int scanDim,
                          unsigned int numPartitions, unsigned int numSelEachTrainSetByUser);

} // namespace Vorq
} // namespace Gwas
