/*
 * Sets up and drives one GPU's training. The constructor allocates, for each training set and each
 * thread slot, a best list of K entries plus a spare, and publishes each array and its strides to
 * the device unit so the training kernel can find them. launchBatch runs the kernel on each staged
 * batch, and the lists keep growing across batches. mergeSelListsInto then waits for the GPU,
 * copies the three arrays back and feeds each slot's kept entries into the host buffer. memoryNeed
 * states the same three arrays before the device exists.
 */
#include "RegularVorqCudaDeviceTraining.h"

#include <algorithm>
#include <vector>

namespace Gwas {
namespace Vorq {

RegularVorqCudaDeviceTraining::RegularVorqCudaDeviceTraining(const CudaDevConf& devConf, const ComputeCoreData& data,
                                                             unsigned int dim, unsigned int partitions,
                                                             unsigned int distance, unsigned int numSelEachTrain)
    : CudaScanDevice(devConf, data, dim, partitions, distance), numSelEachTrainSetByUser(numSelEachTrain) {
    // A failure during setup gains the device index, so the error names its GPU; the exception
    // itself is passed on.
    try {
        setUp_();
    } catch (Exception& e) {
        e << TagDevIdx(devIdx);
        throw;
    }
}

RegularVorqCudaDeviceTraining::~RegularVorqCudaDeviceTraining() {
    finishDeviceWorkQuietly(devIdx);
}

DeviceMemoryNeed RegularVorqCudaDeviceTraining::memoryNeed(const ComputeCoreData& data, unsigned int dim,
                                                           unsigned int partitions, unsigned int numSelEachTrain,
                                                           std::uint64_t genotypePitch) {
    DeviceMemoryNeed need = memoryNeed_(data, dim, partitions, genotypePitch);
    // Each slot's best lists: K entries and a spare in every training set.
    const std::uint64_t entriesPerSlot = checkedProduct(partitions, numSelEachTrain + 1ull);
    // The three sizes follow the three arrays that setUp_ allocates, in the same order:
    // combinations, values, counts.
    need.allocate({0, checkedProduct(entriesPerSlot, dim * sizeof(unsigned int))});
    need.allocate({0, checkedProduct(entriesPerSlot, sizeof(float))});
    need.allocate({0, partitions * sizeof(unsigned int)});
    return need;
}

void RegularVorqCudaDeviceTraining::setUp_() {
    using CudaDeviceCore::Variable;
    // The GPU is made current first, since the allocations and publications below go to the
    // current device.
    setCudaDevice(devIdx);
    publish_(Variable::numSelEachTrainSetByUser, numSelEachTrainSetByUser);
    const std::uint64_t slots = numSelEachTrainSetByUser + 1ull;
    const std::uint64_t sliceLen = checkedProduct(scanDim, numThreadsTotal);
    // The thread slot is innermost: item i of entry j of set p in slot tid sits at ((p × slots +
    // j) × scanDim + i) × numThreadsTotal + tid. With K = 2, scanDim = 2 and 4 slots, sliceLen is
    // 8 and boxLen is 24; set 1, entry 0, slot 3 starts at 27, and its second item is at 31.
    const std::uint64_t boxLen = checkedProduct(slots, sliceLen);
    publish_(Variable::selEachTrainSnpCombinationsSliceLen, sliceLen);
    publish_(Variable::selEachTrainSnpCombinationsBoxLen, boxLen);
    selEachTrainSnpCombinations.reset(new CudaDevArray<unsigned int>(devIdx, checkedProduct(numPartitions, boxLen)));
    publish_(Variable::selEachTrainSnpCombinations, selEachTrainSnpCombinations);

    // Values keep the same order without the item index: entry j of set p in slot tid is at (p ×
    // slots + j) × numThreadsTotal + tid.
    const std::uint64_t valuesSliceLen = checkedProduct(slots, numThreadsTotal);
    const std::uint64_t numValues = checkedProduct(numPartitions, valuesSliceLen);
    publish_(Variable::selEachTrainSumAbsTrueScoresSliceLen, valuesSliceLen);
    selEachTrainSumAbsTrueScores.reset(new CudaDevArray<float>(devIdx, numValues));
    publish_(Variable::selEachTrainSumAbsTrueScores, selEachTrainSumAbsTrueScores);
    // Values start at -1, which marks an unused entry.
    selEachTrainSumAbsTrueScores->copyFromHost(std::vector<float>(numValues, -1.0f).data(), numValues);

    const std::uint64_t numCounts = checkedProduct(numPartitions, numThreadsTotal);
    selEachTrainNumSelected.reset(new CudaDevArray<unsigned int>(devIdx, numCounts));
    publish_(Variable::selEachTrainNumSelected, selEachTrainNumSelected);
    // Counts, at p × numThreadsTotal + tid, start at zero, so every list begins empty.
    selEachTrainNumSelected->copyFromHost(std::vector<unsigned int>(numCounts, 0).data(), numCounts);
}

void RegularVorqCudaDeviceTraining::launchBatch() {
    // The batch size is checked before anything reaches the GPU.
    checkBatchFits(batchSize);
    setCudaDevice(devIdx);
    launchRegularVorqTrainKernel(numBlocks, numThreads, batchSize);
    // Errors of the launch itself are checked right after it.
    checkLaunch("the launch of the training kernel");
}

void RegularVorqCudaDeviceTraining::mergeSelListsInto(SelEachTrainBuffer& buffer) {
    // Waits for the batches launched so far before any list is read back.
    waitForDevice(devIdx);
    // Each array is copied back whole, its length taken from its size in bytes.
    std::vector<unsigned int> combinations(selEachTrainSnpCombinations->bytes / sizeof(unsigned int));
    selEachTrainSnpCombinations->copyToHost(combinations.data(), combinations.size());
    std::vector<float> values(selEachTrainSumAbsTrueScores->bytes / sizeof(float));
    selEachTrainSumAbsTrueScores->copyToHost(values.data(), values.size());
    std::vector<unsigned int> counts(selEachTrainNumSelected->bytes / sizeof(unsigned int));
    selEachTrainNumSelected->copyToHost(counts.data(), counts.size());

    const std::uint64_t nt = numThreadsTotal;
    const std::uint64_t slots = numSelEachTrainSetByUser + 1ull;
    // Sets go in ascending order and, within a set, slots in ascending order. The host lists
    // therefore receive entries in a fixed order, which decides ties, since among equal values the
    // entry merged first stays ahead.
    for (unsigned int p = 0; p < numPartitions; ++p) {
        for (std::uint64_t tid = 0; tid < nt; ++tid) {
            // A count is at most K; the bound keeps a faulty one from reading past the lists.
            const unsigned int count = std::min(counts[p * nt + tid], numSelEachTrainSetByUser);
            for (unsigned int j = 0; j < count; ++j) {
                // Only entries below the count are merged, so the spare slot K is never read. An
                // entry's items lie numThreadsTotal apart, so nt is passed as the gap.
                const std::uint64_t first = (p * slots + j) * scanDim * nt + tid;
                buffer.merge(p, &combinations[first], nt, values[(p * slots + j) * nt + tid]);
            }
        }
    }
}

} // namespace Vorq
} // namespace Gwas
