#pragma once

#include "CudaScanDevice.h"
#include "SelEachTrainBuffer.h"

namespace Gwas {
namespace Vorq {

// A GPU during training: every thread slot keeps its own best list of each
// training set across all batches of the dimension.
class RegularVorqCudaDeviceTraining : public CudaScanDevice {
public:
    RegularVorqCudaDeviceTraining(const CudaDevConf& devConf, const ComputeCoreData& data, unsigned int scanDim,
                                  unsigned int numPartitions, unsigned int shortestSnpDist,
                                  unsigned int numSelEachTrainSetByUser);
    // Waits for the GPU's work before its lists are released.
    ~RegularVorqCudaDeviceTraining() override;

    // The device memory that a training device needs at its fullest, its
    // genotype rows at the given pitch.
    static DeviceMemoryNeed memoryNeed(const ComputeCoreData& data, unsigned int scanDim, unsigned int numPartitions,
                                       unsigned int numSelEachTrainSetByUser, std::uint64_t genotypePitch);

    // Waits for the last batch, copies the lists back and merges them into
    // buffer: training set by training set, slots in ascending order, each
    // slot's entries best first.
    void mergeSelListsInto(SelEachTrainBuffer& buffer);
    // Launches the training kernel on the staged batch of batchSize items.
    void launchBatch();

    const unsigned int numSelEachTrainSetByUser;
    std::unique_ptr<CudaDevArray<unsigned int>> selEachTrainSnpCombinations;
    std::unique_ptr<CudaDevArray<float>> selEachTrainSumAbsTrueScores;
    std::unique_ptr<CudaDevArray<unsigned int>> selEachTrainNumSelected;

private:
    void setUp_();
};

} // namespace Vorq
} // namespace Gwas
