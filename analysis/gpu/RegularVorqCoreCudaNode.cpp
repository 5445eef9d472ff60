/*
 * Runs the cross-validating core on the configured GPUs from one host thread. Training creates a
 * training device per GPU, hands each in turn a full batch of combinations until the generator
 * runs dry, then merges every device's per-partition selections and counts how often each
 * combination was selected. Testing copies the candidates into contiguous arrays and creates a
 * testing device per GPU. It then computes the observed accuracy sums and the permutation counts
 * on the same devices and turns both into results. Devices live only for the call and are released
 * when their vector goes out of scope.
 */
#include "RegularVorqCoreCudaNode.h"

#include <memory>
#include <stdexcept>

#include "CudaTestingPasses.h"
#include "RegularVorqCudaDeviceTraining.h"

namespace Gwas {
namespace Vorq {

namespace {

typedef std::vector<std::unique_ptr<RegularVorqCudaDeviceTraining>> TrainingDevices;

// Fills the device's staging buffer from the generator; false once the
// generator has run dry.
bool stageTrainingBatch(RegularVorqCudaDeviceTraining& device, CombinationGenerator& generator) {
    // Stages up to numThreadsTotal combinations. On a dry generator, batchSize holds what was
    // staged, possibly 0, and the caller still launches that partial batch.
    device.batchSize = 0;
    while (device.batchSize < device.numThreadsTotal) {
        if (!generator.next()) {
            return false;
        }
        device.stageSnpCombination(device.batchSize, generator.combination());
        ++device.batchSize;
    }
    return true;
}

} // namespace

CudaNode::CudaNode(const std::vector<CudaDevConf>& devConfs) : devConfs_(devConfs) {
    // The training loop and the testing passes advance only through devices, so an empty list is
    // refused here.
    if (devConfs_.empty()) {
        throw std::invalid_argument("a GPU core needs at least one GPU");
    }
}

RegularVorqCoreCudaNode::RegularVorqCoreCudaNode(const std::vector<CudaDevConf>& devConfs) : CudaNode(devConfs) {}

CvcMap RegularVorqCoreCudaNode::train(CombinationGenerator& generator) {
    TrainingDevices devices;
    for (const CudaDevConf& conf : devConfs_) {
        devices.emplace_back(new RegularVorqCudaDeviceTraining(conf, *data_, generator.dim(), numPartitions_,
                                                               shortestSnpDist_, numSelEachTrain_));
    }
    bool more = true;
    while (more) {
        for (std::size_t d = 0; d < devices.size() && more; ++d) {
            RegularVorqCudaDeviceTraining& device = *devices[d];
            // The previous batch must be done before its staging buffer is rewritten.
            waitForDevice(device.devIdx);
            // Once the generator is dry, more ends both loops after this last launch, so the
            // devices after it get no batch.
            more = stageTrainingBatch(device, generator);
            device.launchBatch();
            trainingProgress_->advance(device.batchSize);
        }
    }
    SelEachTrainBuffer buffer(generator.dim(), numPartitions_, numSelEachTrain_);
    for (const std::unique_ptr<RegularVorqCudaDeviceTraining>& device : devices) {
        // Each device's selections are merged into the one buffer, in device order.
        device->mergeSelListsInto(buffer);
    }
    return countCvc_(buffer);
}

CvcMap RegularVorqCoreCudaNode::countCvc_(const SelEachTrainBuffer& buffer) {
    CvcMap cvcs;
    for (std::size_t p = 0; p < buffer.numSelected.size(); ++p) {
        for (unsigned int j = 0; j < buffer.numSelected[p]; ++j) {
            // Partition p's selections start at p × partitionLen, each combination scanDim entries
            // long: with scanDim 2 and partitionLen 100, partition 1's third combination starts at
            // 104.
            const unsigned int* first = &buffer.snpCombinations[p * buffer.partitionLen + j * buffer.scanDim];
            // Each selection, across partitions and devices, adds one to its combination's count.
            ++cvcs[SnpCombination(first, first + buffer.scanDim)];
        }
    }
    return cvcs;
}

std::vector<TestResult> RegularVorqCoreCudaNode::test(const std::vector<SnpCombination>& candidates) {
    std::vector<TestResult> results;
    // An empty list returns before any device is set up, and arrays.front() below relies on this.
    if (candidates.empty()) {
        return results;
    }
    std::vector<std::vector<unsigned int>> arrays;
    std::vector<const unsigned int*> pointers;
    arrays.reserve(candidates.size());
    for (const SnpCombination& candidate : candidates) {
        arrays.emplace_back(candidate.begin(), candidate.end());
        pointers.push_back(arrays.back().data());
    }
    TestingDevices devices;
    // All candidates are taken to have the first one's length.
    const unsigned int scanDim = static_cast<unsigned int>(arrays.front().size());
    for (const CudaDevConf& conf : devConfs_) {
        devices.emplace_back(new RegularVorqCudaDeviceTesting(conf, *data_, scanDim, numPartitions_, isPairwise_));
    }
    const boost::shared_array<float> sums = calcObsTestAccuracySums(devices, pointers, testingProgress_);
    const boost::shared_array<unsigned int> counts =
        runPermutationTest(devices, pointers, sums.get(), numPermutations_, testingProgress_);
    results.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // The accuracy is the sum's mean over the partitions, and the second figure is the share
        // of permutations counted as extreme: 4 of 1000 gives 0.004.
        results.push_back(TestResult{sums[i] / static_cast<float>(numPartitions_),
                                     static_cast<double>(counts[i]) / numPermutations_});
    }
    return results;
}

} // namespace Vorq
} // namespace Gwas
