#pragma once

#include <cstdint>
#include <memory>

#include "CudaArrays.h"
#include "CudaDevConf.h"
#include "CudaDeviceCore.h"
#include "DeviceMemoryNeed.h"
#include "analysis/core/ComputeCoreData.h"

namespace Gwas {
namespace Vorq {

// One GPU for one training or testing step of a scan dimension: selects and
// resets the GPU, fixes the launch geometry, and allocates and publishes the
// arrays that every kernel uses. At most one exists per GPU at a time, since
// the set-up resets the GPU.
class CudaDevice {
public:
    virtual ~CudaDevice() = default;
    CudaDevice(const CudaDevice&) = delete;
    CudaDevice& operator=(const CudaDevice&) = delete;

    const int devIdx;
    unsigned int numBlocks;
    const unsigned int numThreads;
    // Thread slots per launch: numBlocks x numThreads.
    std::uint64_t numThreadsTotal;
    // Work items staged for the batch most recently launched.
    std::uint64_t batchSize;
    std::unique_ptr<Cuda2dDevArray<unsigned char>> genotypes;
    std::unique_ptr<CudaDevArray<float>> scores;
    const unsigned int scanDim;
    const std::uint64_t snpCombinationBytes;
    const unsigned int numPartitions;
    // The batch, written by the host: scanDim SNP indices per slot.
    std::unique_ptr<CudaHostArray<unsigned int>> snpCombinationsHost;
    std::unique_ptr<CudaDevArray<unsigned int>> snpCombinationsDev;
    std::unique_ptr<CudaDevArray<unsigned int>> snpCombinationsDiv4;
    std::unique_ptr<CudaDevArray<unsigned char>> snpCombinationsMod4Mul2;
    std::unique_ptr<CudaDevArray<float>> sumCaseScoresEachGenotypeTotal;
    std::unique_ptr<CudaDevArray<float>> sumCaseScoresEachGenotypeTest;
    std::unique_ptr<CudaDevArray<float>> sumCtrlScoresEachGenotypeTotal;
    std::unique_ptr<CudaDevArray<float>> sumCtrlScoresEachGenotypeTest;
    // Set by the scanning devices only.
    std::unique_ptr<CudaDevArray<float>> sumAbsScoresEachTest;

    // Stages combination slot of the batch: scanDim ascending SNP indices.
    void stageSnpCombination(std::uint64_t slot, const unsigned int* combination);
    // Refuses a batch of more items than thread slots, which a launch would lose.
    void checkBatchFits(std::uint64_t numItems) const;
    // After a launch on this GPU: the launch's own error, if any, ends the run.
    void checkLaunch(const char* launcher) const;
    // The pitch that GPU devIdx gives the data's genotype rows, padding
    // included, learnt from an allocation of one row.
    static std::uint64_t genotypePitch(int devIdx, const ComputeCoreData& data);

protected:
    CudaDevice(const CudaDevConf& devConf, const ComputeCoreData& data, unsigned int scanDim,
               unsigned int numPartitions);

    // The device memory of the arrays allocated here, the genotype rows at
    // the given pitch.
    static DeviceMemoryNeed memoryNeed_(const ComputeCoreData& data, unsigned int scanDim,
                                        unsigned int numPartitions, std::uint64_t genotypePitch);

    // Copies a host value into a device variable of this GPU, which is current.
    template <class T>
    void publish_(CudaDeviceCore::Variable variable, const T& value) const {
        checkCuda(CudaDeviceCore::publish(variable, &value, sizeof value), devIdx, "cudaMemcpyToSymbol");
    }
    template <class T>
    void publish_(CudaDeviceCore::Variable variable, const std::unique_ptr<CudaDevArray<T>>& array) const {
        publish_(variable, array->devPtr);
    }
    template <class T>
    void publish_(CudaDeviceCore::Variable variable, const std::unique_ptr<CudaHostArray<T>>& array) const {
        publish_(variable, array->devicePointer());
    }

private:
    void setUp_(const ComputeCoreData& data);
    void initConfiguration_();
    void publishScalars_(const ComputeCoreData& data);
    void allocateBatchArrays_();
    void allocateCellSums_();
};

} // namespace Vorq
} // namespace Gwas
