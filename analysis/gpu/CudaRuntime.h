#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>

#include "CudaDevConf.h"
#include "analysis/core/ComputeCoreData.h"
#include "analysis/core/RegularVorqCore.h"

namespace Gwas {
namespace Vorq {

// What the CUDA runtime answers when asked for its devices.
enum class CudaDetection { devices, noDriver, noDevice, otherError };

struct CudaDeviceCount {
    CudaDetection detection;
    // The number of devices when detection is devices, else 0.
    int count;
};

// Asks the CUDA runtime for the number of devices. A build without the GPU
// back end answers like a machine without a CUDA driver.
CudaDeviceCount countCudaDevices();

// The cross-validating core on the given GPUs (at least one). A build
// without the GPU back end fails like a machine without a CUDA driver, when
// the first GPU is selected.
boost::shared_ptr<RegularVorqCore> createRegularVorqCoreCuda(const std::vector<CudaDevConf>& devConfs);

// Refuses, before any of them works, GPUs whose free memory cannot hold the
// training device or the testing device of a scan of scanDim on data with
// what the runtime adds to them (DimensionMemoryNeed): one
// CudaScanMemoryException names every GPU that falls short and the --dev,
// --blocks and --threads of every GPU that would fit. A build without the
// GPU back end fails like a machine without a CUDA driver, when the first GPU
// is selected.
void checkDimensionMemory(const std::vector<CudaDevConf>& devConfs, const ComputeCoreData& data,
                          unsigned int scanDim, unsigned int numPartitions, unsigned int numSelEachTrainSetByUser);

} // namespace Vorq
} // namespace Gwas
