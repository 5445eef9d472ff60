/*
 * Checks, before any work, that each configured GPU's free memory holds the larger of its training
 * and testing needs at the asked geometry. For a short GPU it works out the blocks and threads
 * that would fit. Once every GPU is priced, it throws one exception listing all the fits.
 */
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
void setFittingGeometry(GpuMemoryFit& fit, std::uint64_t slots) {
    // Example with 256 threads per block: 1000 slots give 3 blocks of 256, using 768 slots; 100
    // slots give one block of 100; 0 slots give no blocks.
    if (slots < fit.numThreads) {
        fit.fitNumBlocks = slots == 0 ? 0 : 1;
        fit.fitNumThreads = slots;
    } else {
        fit.fitNumBlocks = slots / fit.numThreads;
        fit.fitNumThreads = fit.numThreads;
    }
}

GpuMemoryFit fitOf(const CudaDevConf& devConf, const ComputeCoreData& data, unsigned int scanDim,
                   unsigned int numPartitions, unsigned int numSelEachTrain) {
    setCudaDevice(devConf.devIdx);
    cudaDeviceProp properties;
    checkCuda(cudaGetDeviceProperties(&properties, devConf.devIdx), devConf.devIdx, "cudaGetDeviceProperties");
    const LaunchGeometry geometry = launchGeometryOf(devConf.numBlocks, devConf.numThreads, properties);
    // The pitch is this device's, so the need counts the pitched genotype rows with their padding.
    const std::uint64_t genotypePitch = CudaDevice::genotypePitch(devConf.devIdx, data);
    const DimensionMemoryNeed need(
        RegularVorqCudaDeviceTraining::memoryNeed(data, scanDim, numPartitions, numSelEachTrain, genotypePitch),
        RegularVorqCudaDeviceTesting::memoryNeed(data, scanDim, numPartitions, genotypePitch));
    // The fitting geometry starts as the asked one and is recomputed only when isShort() reports a
    // shortfall.
    GpuMemoryFit fit{devConf.devIdx, freeMemoryOf(devConf.devIdx), need.bytesOnGpuFor(geometry.numThreadsTotal),
                     geometry.numBlocks, geometry.numThreads, geometry.numBlocks, geometry.numThreads};
    if (fit.isShort()) {
        // Searches below the asked slot count for the most slots whose need fits.
        setFittingGeometry(fit, need.slotsOnGpuWithin(fit.bytesFree, geometry.numThreadsTotal));
    }
    return fit;
}

} // namespace

void checkDimensionMemory(const std::vector<CudaDevConf>& devConfs, const ComputeCoreData& data,
                          unsigned int scanDim, unsigned int numPartitions, unsigned int numSelEachTrainSetByUser) {
    std::vector<GpuMemoryFit> fits;
    bool anyShort = false;
    for (const CudaDevConf& devConf : devConfs) {
        try {
            fits.push_back(fitOf(devConf, data, scanDim, numPartitions, numSelEachTrainSetByUser));
        } catch (Exception& e) {
            // An error on one GPU is tagged with its index and rethrown, so the GPUs after it are
            // not checked.
            e << TagDevIdx(devConf.devIdx);
            throw;
        }
        // Every GPU is priced before refusing, so the exception reports the fit of each one, short
        // or not.
        anyShort = anyShort || fits.back().isShort();
    }
    if (anyShort) {
        CudaScanMemoryException e;
        e << TagGpuMemoryFits(fits);
        BOOST_THROW_EXCEPTION(e);
    }
}

} // namespace Vorq
} // namespace Gwas
