#include <cstddef>

#include "CudaCheck.h"
#include "CudaExceptions.h"
#include "CudaRuntime.h"
#include "DimensionMemoryNeed.h"
#include "LaunchGeometry.h"
#include "RegularVorqCudaDeviceTesting.h"
#include "RegularVorqCudaDeviceTraining.h"
#include "SetCudaDevice.h"

namespace Gwas {
namespace Vorq {

namespace {

std::uint64_t freeMemoryOf(int devIdx) {
    std::size_t freeBytes = 0;
    std::size_t totalBytes = 0;
    checkCuda(cudaMemGetInfo(&freeBytes, &totalBytes), devIdx, "cudaMemGetInfo");
    return freeBytes;
}

// Keeps the threads per block and takes as many blocks as fit; fewer threads
// in one block when not even one block of them fits.
void addFittingGeometry(CudaScanMemoryException& e, std::uint64_t slots, unsigned int numThreads) {
    if (slots == 0) {
        return;
    }
    if (slots < numThreads) {
        e << TagFitNumBlocks(1) << TagFitNumThreads(slots);
    } else {
        e << TagFitNumBlocks(slots / numThreads) << TagFitNumThreads(numThreads);
    }
}

void check(const CudaDevConf& devConf, const ComputeCoreData& data, unsigned int scanDim, unsigned int numPartitions,
           unsigned int numSelEachTrain) {
    setCudaDevice(devConf.devIdx);
    cudaDeviceProp properties;
    checkCuda(cudaGetDeviceProperties(&properties, devConf.devIdx), devConf.devIdx, "cudaGetDeviceProperties");
    const LaunchGeometry geometry = launchGeometryOf(devConf.numBlocks, devConf.numThreads, properties);
    const std::uint64_t genotypePitch = CudaDevice::genotypePitch(devConf.devIdx, data);
    const DimensionMemoryNeed need(
        RegularVorqCudaDeviceTraining::memoryNeed(data, scanDim, numPartitions, numSelEachTrain, genotypePitch),
        RegularVorqCudaDeviceTesting::memoryNeed(data, scanDim, numPartitions, genotypePitch));
    const std::uint64_t neededBytes = need.bytesOnGpuFor(geometry.numThreadsTotal);
    const std::uint64_t freeBytes = freeMemoryOf(devConf.devIdx);
    if (neededBytes <= freeBytes) {
        return;
    }
    CudaScanMemoryException e;
    e << TagBytesFree(freeBytes) << TagBytesNeeded(neededBytes) << TagNumBlocks(geometry.numBlocks)
      << TagNumThreads(geometry.numThreads);
    addFittingGeometry(e, need.slotsOnGpuWithin(freeBytes, geometry.numThreadsTotal), geometry.numThreads);
    BOOST_THROW_EXCEPTION(e);
}

} // namespace

void checkDimensionMemory(const std::vector<CudaDevConf>& devConfs, const ComputeCoreData& data,
                          unsigned int scanDim, unsigned int numPartitions, unsigned int numSelEachTrainSetByUser) {
    for (const CudaDevConf& devConf : devConfs) {
        try {
            check(devConf, data, scanDim, numPartitions, numSelEachTrainSetByUser);
        } catch (Exception& e) {
            e << TagDevIdx(devConf.devIdx);
            throw;
        }
    }
}

} // namespace Vorq
} // namespace Gwas
