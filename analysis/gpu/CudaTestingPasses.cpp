/*
 * Spreads the testing work over the GPUs in passes: each pass gives every device in turn one batch
 * and launches it, then waits for the devices in the same order and collects their results on the
 * host. The first function stages one candidate per thread slot and gathers the observed accuracy
 * sums in candidate order. The second stages one permutation per slot, so a candidate's
 * permutations can span slots, batches and devices, and adds each slot's extreme flag to its
 * candidate's count. A device's arrays are reused across passes, so each is touched only after
 * waitForDevice.
 */
#include "CudaTestingPasses.h"

#include <algorithm>
#include <cstdint>

namespace Gwas {
namespace Vorq {

boost::shared_array<float> calcObsTestAccuracySums(TestingDevices& devices,
                                                   const std::vector<const unsigned int*>& candidates,
                                                   Progress* progress) {
    const std::uint64_t n = candidates.size();
    boost::shared_array<float> sums(new float[n]);
    std::uint64_t next = 0;
    std::uint64_t collected = 0;
    while (next < n) {
        std::vector<RegularVorqCudaDeviceTesting*> launched;
        for (std::size_t d = 0; d < devices.size() && next < n; ++d) {
            RegularVorqCudaDeviceTesting& device = *devices[d];
            waitForDevice(device.devIdx);
            // Example: with two devices of 1000 slots and 2500 candidates, the first pass gives
            // them candidates 0 to 999 and 1000 to 1999, and the second gives device 0 the last
            // 500. Because devices are read in launch order, collected follows next.
            device.batchSize = std::min(device.numThreadsTotal, n - next);
            for (std::uint64_t slot = 0; slot < device.batchSize; ++slot) {
                device.stageSnpCombination(slot, candidates[next + slot]);
            }
            device.launchObsTestAccuracySumsBatch();
            next += device.batchSize;
            launched.push_back(&device);
        }
        // The mapped results are read only after the kernel has finished.
        for (RegularVorqCudaDeviceTesting* device : launched) {
            waitForDevice(device->devIdx);
            std::copy(device->obsTestAccuracySums->hostPtr, device->obsTestAccuracySums->hostPtr + device->batchSize,
                      &sums[collected]);
            collected += device->batchSize;
            progress->advance(device->batchSize);
        }
    }
    return sums;
}

boost::shared_array<unsigned int> runPermutationTest(TestingDevices& devices,
                                                     const std::vector<const unsigned int*>& candidates,
                                                     const float* obsSums, unsigned int numPermutations,
                                                     Progress* progress) {
    const std::uint64_t n = candidates.size();
    // The () zeroes the counts, since slots only ever add to them.
    boost::shared_array<unsigned int> counts(new unsigned int[n]());
    std::vector<std::uint64_t> remaining(n, numPermutations);
    std::uint64_t pending = n;
    std::uint64_t cursor = 0;
    while (pending > 0) {
        std::vector<RegularVorqCudaDeviceTesting*> launched;
        for (std::size_t d = 0; d < devices.size() && pending > 0; ++d) {
            RegularVorqCudaDeviceTesting& device = *devices[d];
            waitForDevice(device.devIdx);
            // Returns how many candidates had all their remaining permutations staged; a partly
            // staged candidate stays at cursor with its remaining count lowered, and the next
            // device continues it.
            const std::uint64_t completed = device.fillPermutationBatch(
                &candidates[cursor], &obsSums[cursor], &remaining[cursor], &counts[cursor], pending);
            device.launchPermutationBatch();
            cursor += completed;
            pending -= completed;
            launched.push_back(&device);
        }
        for (RegularVorqCudaDeviceTesting* device : launched) {
            waitForDevice(device->devIdx);
            // Several slots, on one or more devices, may point to the same candidate's counter;
            // the adds are serial on this one host thread.
            for (std::uint64_t slot = 0; slot < device->batchSize; ++slot) {
                *device->extremeCountPtrs[slot] += device->isExtremes->hostPtr[slot] != 0 ? 1 : 0;
            }
            // Progress counts permutations here, not candidates.
            progress->advance(device->batchSize);
        }
    }
    return counts;
}

} // namespace Vorq
} // namespace Gwas
