/*
 * Builds a CUDA test fixture that fills device globals with a scan's genotypes and scores, then
 * runs one kernel launch at a time and copies its results back for checking. The constructor
 * resets the device, publishes the shared sizes and buffers, and then sets up either training or
 * testing state. Each launch stages a batch of SNP combinations in mapped host memory first.
 * Training runs are read back through list and spareValue; testing runs go through observedSums,
 * permute and shuffledRow. The destructor frees every block that the setup steps recorded.
 */
#include "KernelRig.h"

#include <cuda_runtime_api.h>

#include <algorithm>
#include <stdexcept>
#include <string>

using Gwas::Vorq::CudaDeviceCore::Variable;
using Gwas::Vorq::CudaDeviceCore::publish;

// Each public method that touches the device calls this first, so its work reaches the device
// recorded by the constructor even if another device has been made current since.
void KernelRig::selectDevice() {
    check(cudaSetDevice(device_), "cudaSetDevice");
}

// Turns any CUDA failure into a std::runtime_error whose message starts with the caller's label,
// so a test fails at the step that broke.
void KernelRig::check(cudaError_t result, const char* what) {
    if (result != cudaSuccess) {
        throw std::runtime_error(std::string(what) + ": " + cudaGetErrorString(result));
    }
}

namespace {

// Scores without both signs have no ratio; the tests that use them reach no
// cell that asks for it.
float ratioOf(const Gwas::Vorq::Score& score) {
    try {
        return score.ratio();
    } catch (const Gwas::Vorq::ScoresLackPolymorphismException&) {
        return 0.0f;
    }
}

// Counts the genotype cells of a combination of dim SNPs; dim 2 gives 3 * 3 = 9.
unsigned int power3(unsigned int dim) {
    unsigned int cells = 1;
    for (unsigned int i = 0; i < dim; ++i) {
        cells *= 3;
    }
    return cells;
}

} // namespace

// The thread count is multiplied in 64 bits, and every per-thread array below is sized by it.
KernelRig::KernelRig(const ScanTestData& data, const std::vector<unsigned int>& order, const RigSetup& setup,
                     Kind kind)
    : setup_(setup), numSubjects_(static_cast<unsigned int>(order.size())),
      numThreadsTotal_(static_cast<unsigned long long>(setup.numBlocks) * setup.numThreads) {
    check(cudaGetDevice(&device_), "cudaGetDevice");
    // Resetting drops allocations and globals left by an earlier rig in this process, so each rig
    // starts from an empty device.
    check(cudaDeviceReset(), "reset");
    setUpCommon(data);
    if (kind == Kind::training) {
        setUpTraining(data, order);
    } else {
        setUpTesting(data, order);
    }
}

// Errors go unchecked here, so teardown never throws; mapped host blocks need cudaFreeHost, not
// cudaFree.
KernelRig::~KernelRig() {
    cudaSetDevice(device_);
    for (void* block : deviceBlocks_) {
        cudaFree(block);
    }
    for (void* block : hostBlocks_) {
        cudaFreeHost(block);
    }
}

// Allocates page-locked host memory mapped into the device, publishes its device address to the
// variable, and returns the host address, so the host can read and write what the kernels see
// without a copy.
template <typename T>
T* KernelRig::hostArray(Variable variable, std::size_t count) {
    void* block = nullptr;
    check(cudaHostAlloc(&block, count * sizeof(T), cudaHostAllocMapped), "cudaHostAlloc");
    hostBlocks_.push_back(block);
    void* mapped = nullptr;
    check(cudaHostGetDevicePointer(&mapped, block, 0), "cudaHostGetDevicePointer");
    check(publish(variable, &mapped, sizeof mapped), "publish");
    return static_cast<T*>(block);
}

// Copies the bytes of value into the device global, so T must match the type that global has on
// the device.
template <typename T>
void KernelRig::publishValue(Variable variable, T value) {
    check(publish(variable, &value, sizeof value), "publish");
}

// With dim 2 and 4 threads, numGenotypes is 9 and each slice of per-genotype sums holds 9 * 4 = 36
// floats; the test sums hold one such slice per partition.
void KernelRig::setUpCommon(const ScanTestData& data) {
    const unsigned int numGenotypes = power3(setup_.dim);
    const unsigned long long nt = numThreadsTotal_;
    publishValue(Variable::scoreRatio, ratioOf(*data.score));
    publishValue(Variable::numSubjects, numSubjects_);
    publishValue(Variable::numSnps, data.genotype->numSnps());
    publishValue(Variable::scanDim, setup_.dim);
    publishValue(Variable::numPartitions, setup_.numPartitions);
    publishValue(Variable::numGenotypes, numGenotypes);
    publishValue(Variable::numThreadsTotal, nt);
    // Staging holds dim entries per thread, so a batch may carry at most numThreadsTotal_
    // combinations.
    staging_ = hostArray<unsigned int>(Variable::snpCombinationsHost, setup_.dim * nt);
    deviceArray<unsigned int>(Variable::snpCombinationsDev, setup_.dim * nt);
    deviceArray<unsigned int>(Variable::snpCombinationsDiv4, setup_.dim * nt);
    deviceArray<unsigned char>(Variable::snpCombinationsMod4Mul2, setup_.dim * nt);
    deviceArray<float>(Variable::sumCaseScoresEachGenotypeTotal, numGenotypes * nt);
    deviceArray<float>(Variable::sumCtrlScoresEachGenotypeTotal, numGenotypes * nt);
    deviceArray<float>(Variable::sumCaseScoresEachGenotypeTest, setup_.numPartitions * numGenotypes * nt);
    deviceArray<float>(Variable::sumCtrlScoresEachGenotypeTest, setup_.numPartitions * numGenotypes * nt);
    publishValue(Variable::sumCaseScoresEachGenotypeTestSliceLen, numGenotypes * nt);
    publishValue(Variable::sumCtrlScoresEachGenotypeTestSliceLen, numGenotypes * nt);
}

// Row r and score r are those of subject rowOrder[r].
void KernelRig::setUpRows(const ScanTestData& data, const std::vector<unsigned int>& rowOrder) {
    const std::size_t rowBytes = data.genotype->bytesPerSubject();
    void* rows = nullptr;
    std::size_t pitch = 0;
    // The pitch may exceed rowBytes, so rows are placed at multiples of it rather than packed
    // tightly.
    check(cudaMallocPitch(&rows, &pitch, rowBytes, numSubjects_), "cudaMallocPitch");
    deviceBlocks_.push_back(rows);
    publishValue(Variable::genotypes, rows);
    publishValue(Variable::genotypesPitch, static_cast<unsigned long long>(pitch));
    // Padding bytes past rowBytes in each row stay zero.
    std::vector<unsigned char> packed(pitch * numSubjects_);
    std::vector<float> ordered(numSubjects_);
    for (unsigned int r = 0; r < numSubjects_; ++r) {
        const unsigned char* row = &data.genotype->genotypes()[rowOrder[r] * rowBytes];
        std::copy(row, row + rowBytes, &packed[r * pitch]);
        ordered[r] = data.score->values()[rowOrder[r]];
    }
    check(cudaMemcpy(rows, packed.data(), packed.size(), cudaMemcpyHostToDevice), "rows");
    float* scores = deviceArray<float>(Variable::scores, numSubjects_);
    check(cudaMemcpy(scores, ordered.data(), numSubjects_ * sizeof(float), cudaMemcpyHostToDevice), "scores");
}

// Rows and scores in the subject order, cases first, as a training device
// keeps them.
void KernelRig::setUpTraining(const ScanTestData& data, const std::vector<unsigned int>& order) {
    setUpRows(data, order);
    unsigned int numCases = 0;
    // A score of zero counts as a case, matching the split used by casesFirst in the tests.
    for (unsigned int subject : order) {
        numCases += data.score->values()[subject] >= 0 ? 1 : 0;
    }
    publishValue(Variable::numCases, numCases);
    publishValue(Variable::numCtrls, numSubjects_ - numCases);
    publishValue(Variable::shortestSnpDist, setup_.shortestSnpDist);
    const unsigned int numSnps = data.genotype->numSnps();
    unsigned char* chrs = deviceArray<unsigned char>(Variable::chrs, numSnps);
    unsigned int* bps = deviceArray<unsigned int>(Variable::bps, numSnps);
    const Gwas::SnpLocations& locations = data.genotype->snpLocations();
    check(cudaMemcpy(chrs, locations.chrs.get(), numSnps, cudaMemcpyHostToDevice), "chrs");
    check(cudaMemcpy(bps, locations.bps.get(), numSnps * sizeof(unsigned int), cudaMemcpyHostToDevice), "bps");

    const unsigned long long nt = numThreadsTotal_;
    const unsigned int k = setup_.numSelEachTrain;
    publishValue(Variable::numSelEachTrainSetByUser, k);
    publishValue(Variable::selEachTrainSnpCombinationsSliceLen, setup_.dim * nt);
    // A box holds k + 1 entries, one more than the user limit; spareValue reads that extra entry.
    publishValue(Variable::selEachTrainSnpCombinationsBoxLen, (k + 1) * setup_.dim * nt);
    publishValue(Variable::selEachTrainSumAbsTrueScoresSliceLen, (k + 1) * nt);
    const std::size_t numValues = setup_.numPartitions * (k + 1) * nt;
    selCombinations_ = deviceArray<unsigned int>(Variable::selEachTrainSnpCombinations, numValues * setup_.dim);
    selValues_ = deviceArray<float>(Variable::selEachTrainSumAbsTrueScores, numValues);
    selCounts_ = deviceArray<unsigned int>(Variable::selEachTrainNumSelected, setup_.numPartitions * nt);
    // Entries start at -1.0f and counts at 0, so an entry the kernel never wrote reads back as -1.
    const std::vector<float> unset(numValues, -1.0f);
    check(cudaMemcpy(selValues_, unset.data(), numValues * sizeof(float), cudaMemcpyHostToDevice), "values");
    check(cudaMemset(selCounts_, 0, setup_.numPartitions * nt * sizeof(unsigned int)), "counts");
}

// Rows and scores in data order, reached through the subject order.
void KernelRig::setUpTesting(const ScanTestData& data, const std::vector<unsigned int>& order) {
    // Rows stay in data order; the subject order goes only into shuffleMap, which the kernels use
    // to reach rows.
    std::vector<unsigned int> dataOrder(numSubjects_);
    for (unsigned int r = 0; r < numSubjects_; ++r) {
        dataOrder[r] = r;
    }
    setUpRows(data, dataOrder);
    unsigned int* shuffleMap = deviceArray<unsigned int>(Variable::shuffleMap, numSubjects_);
    check(cudaMemcpy(shuffleMap, order.data(), numSubjects_ * sizeof(unsigned int), cudaMemcpyHostToDevice), "map");
    publishValue(Variable::isPairwise, setup_.isPairwise);
    const unsigned long long nt = numThreadsTotal_;
    // One row of numSubjects_ floats per thread, so thread t's shuffle starts at t * numSubjects_.
    publishValue(Variable::shuffledScoresPitch, static_cast<unsigned long long>(numSubjects_) * sizeof(float));
    shuffledScores_ = deviceArray<float>(Variable::shuffledScores, numSubjects_ * nt);
    allocateGenerators();
    obsSums_ = hostArray<float>(Variable::obsTestAccuracySums, nt);
    isExtremes_ = hostArray<unsigned char>(Variable::isExtremes, nt);
}

// Combination t occupies entries t * dim through t * dim + dim - 1, one combination after another.
void KernelRig::stage(const Batch& batch) {
    for (std::size_t t = 0; t < batch.size(); ++t) {
        std::copy(batch[t].begin(), batch[t].end(), staging_ + t * setup_.dim);
    }
}

void KernelRig::train(const Batch& batch) {
    selectDevice();
    stage(batch);
    Gwas::Vorq::launchRegularVorqTrainKernel(setup_.numBlocks, setup_.numThreads, batch.size());
    check(cudaGetLastError(), "launch");
    check(cudaDeviceSynchronize(), "wait");
}

// Device arrays interleave threads: with nt 4 and k 2, entry i of slot 1 in partition 0 sits at
// value index i * 4 + 1, and SNP item of that entry at i * dim * 4 + item * 4 + 1.
std::vector<ListEntry> KernelRig::list(unsigned long long slot, unsigned int partition) {
    selectDevice();
    const unsigned long long nt = numThreadsTotal_;
    const unsigned int k = setup_.numSelEachTrain;
    // Only the first counts[partition * nt + slot] entries of the slot are returned.
    const std::vector<unsigned int> counts = copyBack(selCounts_, setup_.numPartitions * nt);
    const std::size_t numValues = setup_.numPartitions * (k + 1) * nt;
    const std::vector<float> values = copyBack(selValues_, numValues);
    const std::vector<unsigned int> combinations = copyBack(selCombinations_, numValues * setup_.dim);
    std::vector<ListEntry> entries;
    for (unsigned int i = 0; i < counts[partition * nt + slot]; ++i) {
        ListEntry entry{{}, values[partition * (k + 1) * nt + i * nt + slot]};
        for (unsigned int item = 0; item < setup_.dim; ++item) {
            entry.snps.push_back(combinations[partition * (k + 1) * setup_.dim * nt + i * setup_.dim * nt +
                                              item * nt + slot]);
        }
        entries.push_back(entry);
    }
    return entries;
}

float KernelRig::spareValue(unsigned long long slot, unsigned int partition) {
    selectDevice();
    const unsigned long long nt = numThreadsTotal_;
    const unsigned int k = setup_.numSelEachTrain;
    const std::vector<float> values = copyBack(selValues_, setup_.numPartitions * (k + 1) * nt);
    // Index k is the entry past the k that the user asked for.
    return values[partition * (k + 1) * nt + k * nt + slot];
}

std::vector<float> KernelRig::observedSums(const Batch& batch) {
    selectDevice();
    stage(batch);
    Gwas::Vorq::launchCalcObsTestAccuracySumsKernel(setup_.numBlocks, setup_.numThreads, batch.size());
    check(cudaGetLastError(), "launch");
    check(cudaDeviceSynchronize(), "wait");
    // After synchronizing, the kernel's sums are read straight from mapped host memory, one per
    // combination in the batch.
    return std::vector<float>(obsSums_, obsSums_ + batch.size());
}

std::vector<unsigned char> KernelRig::permute(const Batch& batch, const std::vector<float>& observed) {
    selectDevice();
    stage(batch);
    // Observed sums are written into the mapped buffer before the launch, which then compares
    // against them.
    std::copy(observed.begin(), observed.end(), obsSums_);
    launchPermutation(batch.size());
    check(cudaGetLastError(), "launch");
    check(cudaDeviceSynchronize(), "wait");
    // A flag is returned for every thread, including threads with no combination in this batch.
    return std::vector<unsigned char>(isExtremes_, isExtremes_ + numThreadsTotal_);
}

std::vector<float> KernelRig::shuffledRow(unsigned long long slot) {
    selectDevice();
    const std::vector<float> all = copyBack(shuffledScores_, numSubjects_ * numThreadsTotal_);
    // Copies back every row and keeps only slot's, so slot must be below numThreadsTotal_.
    return std::vector<float>(all.begin() + static_cast<long>(slot * numSubjects_),
                              all.begin() + static_cast<long>((slot + 1) * numSubjects_));
}
