/*
 * Builds one GPU's working set for a scan step. The constructor selects and resets the GPU and
 * fixes the launch geometry. It then allocates the genotype, score, batch and cell-sum arrays and
 * writes each pointer and size into the kernels' device variables. memoryNeed_ mirrors those
 * allocations as fixed and per-thread-slot bytes, so a geometry can be checked before a device is
 * built. Callers then stage combinations slot by slot, check the batch size, launch, and check the
 * launch.
 */
#include "CudaDevice.h"

#include <algorithm>

#include "CudaExceptions.h"
#include "LaunchGeometry.h"
#include "SetCudaDevice.h"

namespace Gwas {
namespace Vorq {

namespace {

// Three cells per SNP of the combination, multiplied out: scanDim 2 gives 9 and scanDim 3 gives
// 27.
std::uint32_t numGenotypesOf(unsigned int scanDim) {
    std::uint32_t cells = 1;
    for (unsigned int i = 0; i < scanDim; ++i) {
        cells *= 3;
    }
    return cells;
}

// Four SNPs per byte, rounded up: 10 SNPs give (10 + 3) / 4 = 3 bytes per subject row.
std::uint64_t genotypeRowBytes(const ComputeCoreData& data) {
    return (data.genotype->numSnps() + 3ull) / 4;
}

} // namespace

CudaDevice::CudaDevice(const CudaDevConf& devConf, const ComputeCoreData& data, unsigned int dim,
                       unsigned int partitions)
    : devIdx(devConf.devIdx), numBlocks(devConf.numBlocks), numThreads(devConf.numThreads), numThreadsTotal(0),
      batchSize(0), scanDim(dim), snpCombinationBytes(static_cast<std::uint64_t>(dim) * 4),
      numPartitions(partitions) {
    // Any Exception from the set-up gets this GPU's index added, and the bare throw rethrows that
    // same object, keeping its derived type.
    try {
        setUp_(data);
    } catch (Exception& e) {
        e << TagDevIdx(devIdx);
        throw;
    }
}

void CudaDevice::setUp_(const ComputeCoreData& data) {
    // Order matters. The reset in initConfiguration_ would discard allocations made before it, and
    // the batch and cell-sum sizes and the published numThreadsTotal all come from the geometry it
    // fixes.
    setCudaDevice(devIdx);
    initConfiguration_();
    publishScalars_(data);
    const std::uint64_t numSubjects = data.numSubjects();
    genotypes.reset(new Cuda2dDevArray<unsigned char>(devIdx, genotypeRowBytes(data), numSubjects));
    publish_(CudaDeviceCore::Variable::genotypes, genotypes->devPtr);
    publish_(CudaDeviceCore::Variable::genotypesPitch, genotypes->pitch);
    scores.reset(new CudaDevArray<float>(devIdx, numSubjects));
    publish_(CudaDeviceCore::Variable::scores, scores);
    allocateBatchArrays_();
    allocateCellSums_();
}

void CudaDevice::initConfiguration_() {
    checkCuda(cudaDeviceReset(), devIdx, "cudaDeviceReset");
    cudaDeviceProp properties;
    checkCuda(cudaGetDeviceProperties(&properties, devIdx), devIdx, "cudaGetDeviceProperties");
    const LaunchGeometry geometry = launchGeometryOf(numBlocks, numThreads, properties);
    numBlocks = geometry.numBlocks;
    numThreadsTotal = geometry.numThreadsTotal;
    // Mapped host memory is required because the host-side batch array is published to the kernels
    // by its device pointer.
    if (properties.canMapHostMemory == 0) {
        CudaZeroCopyNotSupportedException e;
        BOOST_THROW_EXCEPTION(e);
    }
    checkCuda(cudaSetDeviceFlags(cudaDeviceMapHost), devIdx, "cudaSetDeviceFlags");
}

void CudaDevice::publishScalars_(const ComputeCoreData& data) {
    using CudaDeviceCore::Variable;
    // Asked only when the kernels can consult it, as the CPU core asks for it.
    publish_(Variable::scoreRatio, data.score->hasNegativeMass() ? data.score->ratio() : 0.0f);
    publish_(Variable::numSubjects, data.numSubjects());
    publish_(Variable::numSnps, data.genotype->numSnps());
    publish_(Variable::scanDim, scanDim);
    publish_(Variable::numPartitions, numPartitions);
    publish_(Variable::numGenotypes, numGenotypesOf(scanDim));
    publish_(Variable::numThreadsTotal, numThreadsTotal);
}

void CudaDevice::allocateBatchArrays_() {
    using CudaDeviceCore::Variable;
    // scanDim indices per thread slot: scanDim 2 with 1280 slots gives 2560 entries in each of the
    // four arrays.
    const std::uint64_t n = checkedProduct(scanDim, numThreadsTotal);
    snpCombinationsDev.reset(new CudaDevArray<unsigned int>(devIdx, n));
    publish_(Variable::snpCombinationsDev, snpCombinationsDev);
    snpCombinationsHost.reset(new CudaHostArray<unsigned int>(devIdx, n));
    publish_(Variable::snpCombinationsHost, snpCombinationsHost);
    snpCombinationsDiv4.reset(new CudaDevArray<unsigned int>(devIdx, n));
    publish_(Variable::snpCombinationsDiv4, snpCombinationsDiv4);
    snpCombinationsMod4Mul2.reset(new CudaDevArray<unsigned char>(devIdx, n));
    publish_(Variable::snpCombinationsMod4Mul2, snpCombinationsMod4Mul2);
}

void CudaDevice::allocateCellSums_() {
    using CudaDeviceCore::Variable;
    // One cell per genotype combination per thread slot, and the Test arrays repeat that slice
    // once per partition. For example, scanDim 2, 1280 slots and 5 partitions give slices of 11520
    // floats and Test arrays of 57600.
    const std::uint64_t sliceLen = checkedProduct(numGenotypesOf(scanDim), numThreadsTotal);
    const std::uint64_t testLen = checkedProduct(numPartitions, sliceLen);
    sumCaseScoresEachGenotypeTotal.reset(new CudaDevArray<float>(devIdx, sliceLen));
    publish_(Variable::sumCaseScoresEachGenotypeTotal, sumCaseScoresEachGenotypeTotal);
    sumCaseScoresEachGenotypeTest.reset(new CudaDevArray<float>(devIdx, testLen));
    publish_(Variable::sumCaseScoresEachGenotypeTest, sumCaseScoresEachGenotypeTest);
    publish_(Variable::sumCaseScoresEachGenotypeTestSliceLen, sliceLen);
    sumCtrlScoresEachGenotypeTotal.reset(new CudaDevArray<float>(devIdx, sliceLen));
    publish_(Variable::sumCtrlScoresEachGenotypeTotal, sumCtrlScoresEachGenotypeTotal);
    sumCtrlScoresEachGenotypeTest.reset(new CudaDevArray<float>(devIdx, testLen));
    publish_(Variable::sumCtrlScoresEachGenotypeTest, sumCtrlScoresEachGenotypeTest);
    publish_(Variable::sumCtrlScoresEachGenotypeTestSliceLen, sliceLen);
}

std::uint64_t CudaDevice::genotypePitch(int devIdx, const ComputeCoreData& data) {
    // Only the pitch of this temporary one-row allocation is used; memoryNeed_ multiplies it by
    // the subject count.
    return Cuda2dDevArray<unsigned char>(devIdx, genotypeRowBytes(data), 1).pitch;
}

DeviceMemoryNeed CudaDevice::memoryNeed_(const ComputeCoreData& data, unsigned int dim, unsigned int partitions,
                                         std::uint64_t genotypePitch) {
    const std::uint64_t numSubjects = data.numSubjects();
    DeviceMemoryNeed need;
    // Entries are {fixed bytes, bytes per thread slot}, in the order setUp_ allocates. Genotype
    // rows and scores are fixed, while the batch arrays grow with the slots: scanDim 2 adds 8 + 8
    // + 2 = 18 bytes per slot.
    need.allocate({checkedProduct(genotypePitch, numSubjects), 0});
    need.allocate({numSubjects * sizeof(float), 0});
    need.allocate({0, dim * sizeof(unsigned int)});
    need.allocate({0, dim * sizeof(unsigned int)});
    need.allocate({0, dim * sizeof(unsigned char)});
    // The case and the control sums: each a Total array and a Test array of
    // one slice per partition.
    const std::uint64_t totalBytes = numGenotypesOf(dim) * sizeof(float);
    // With scanDim 2 and 5 partitions, each Total needs 36 bytes per slot and each Test needs 180.
    const std::uint64_t testBytes = checkedProduct(partitions, totalBytes);
    for (const std::uint64_t bytesPerSlot : {totalBytes, testBytes, totalBytes, testBytes}) {
        need.allocate({0, bytesPerSlot});
    }
    return need;
}

void CudaDevice::stageSnpCombination(std::uint64_t slot, const unsigned int* combination) {
    // Slots lie back to back, so slot 3 with scanDim 2 fills entries 6 and 7; slot must be below
    // numThreadsTotal.
    std::copy(combination, combination + scanDim, snpCombinationsHost->hostPtr + slot * scanDim);
}

void CudaDevice::checkBatchFits(std::uint64_t numItems) const {
    if (numItems > numThreadsTotal) {
        CudaBatchTooLargeException e;
        e << TagDevIdx(devIdx) << TagBatchSize(numItems) << TagNumThreads(numThreadsTotal);
        BOOST_THROW_EXCEPTION(e);
    }
}

void CudaDevice::checkLaunch(const char* launcher) const {
    // cudaGetLastError also clears a non-sticky error, so checking right after each launch ties
    // the error to that launcher rather than to a later call.
    checkCuda(cudaGetLastError(), devIdx, launcher);
}

} // namespace Vorq
} // namespace Gwas
