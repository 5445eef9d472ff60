#pragma once

#include <cuda_runtime_api.h>

#include <cstddef>
#include <vector>

#include "../ScanTestData.h"
#include "analysis/gpu/CudaDeviceCore.h"

// One emulated GPU (the current one at construction) set up by hand for the
// kernels, as a training or a testing device: every device variable that the
// kernels read published, the arrays allocated through the runtime. Each call
// makes that GPU current; batches are staged, launched and waited for.
struct RigSetup {
    unsigned int numBlocks = 1;
    unsigned int numThreads = 4;
    unsigned int numPartitions = 2;
    unsigned int dim = 2;
    unsigned int numSelEachTrain = 1;
    unsigned int shortestSnpDist = 0;
    bool isPairwise = false;
};

using Batch = std::vector<std::vector<unsigned int>>;

struct ListEntry {
    std::vector<unsigned int> snps;
    float value;
};

class KernelRig {
public:
    enum class Kind { training, testing };

    // order: the subject order, cases (score at least 0) first.
    KernelRig(const ScanTestData& data, const std::vector<unsigned int>& order, const RigSetup& setup, Kind kind);
    ~KernelRig();
    KernelRig(const KernelRig&) = delete;
    KernelRig& operator=(const KernelRig&) = delete;

    unsigned long long numThreadsTotal() const { return numThreadsTotal_; }

    void train(const Batch& batch);
    // The kept entries of a slot's list of training set p, best first.
    std::vector<ListEntry> list(unsigned long long slot, unsigned int partition);
    // The value in the spare slot of that list.
    float spareValue(unsigned long long slot, unsigned int partition);

    std::vector<float> observedSums(const Batch& batch);
    // One seed per slot: the device random library's seed with the slot as
    // its subsequence, or the host-seeded generator's first value.
    void initRandStates(const std::vector<unsigned long long>& seeds);
    // Flags of the batch's tasks against the observed sums given per task.
    std::vector<unsigned char> permute(const Batch& batch, const std::vector<float>& observed);
    std::vector<float> shuffledRow(unsigned long long slot);
    // The generator value of every slot (host-seeded build only).
    std::vector<unsigned int> generatorValues();

private:
    // Defined once per build of the device unit.
    void allocateGenerators();
    void launchPermutation(unsigned long long n);

    void selectDevice();
    static void check(cudaError_t result, const char* what);
    template <typename T>
    T* deviceArray(Gwas::Vorq::CudaDeviceCore::Variable variable, std::size_t count);
    template <typename T>
    T* hostArray(Gwas::Vorq::CudaDeviceCore::Variable variable, std::size_t count);
    template <typename T>
    void publishValue(Gwas::Vorq::CudaDeviceCore::Variable variable, T value);
    void setUpCommon(const ScanTestData& data);
    void setUpRows(const ScanTestData& data, const std::vector<unsigned int>& rowOrder);
    void setUpTraining(const ScanTestData& data, const std::vector<unsigned int>& order);
    void setUpTesting(const ScanTestData& data, const std::vector<unsigned int>& order);
    void stage(const Batch& batch);
    template <typename T>
    std::vector<T> copyBack(const T* devicePointer, std::size_t count);

    RigSetup setup_;
    int device_ = 0;
    unsigned int numSubjects_;
    unsigned long long numThreadsTotal_;
    std::vector<void*> deviceBlocks_;
    std::vector<void*> hostBlocks_;
    unsigned int* staging_ = nullptr;
    unsigned int* selCombinations_ = nullptr;
    float* selValues_ = nullptr;
    unsigned int* selCounts_ = nullptr;
    float* obsSums_ = nullptr;
    unsigned char* isExtremes_ = nullptr;
    float* shuffledScores_ = nullptr;
    unsigned int* nextRandNums_ = nullptr;
};

template <typename T>
T* KernelRig::deviceArray(Gwas::Vorq::CudaDeviceCore::Variable variable, std::size_t count) {
    void* block = nullptr;
    check(cudaMalloc(&block, count * sizeof(T)), "cudaMalloc");
    deviceBlocks_.push_back(block);
    T* pointer = static_cast<T*>(block);
    check(Gwas::Vorq::CudaDeviceCore::publish(variable, &pointer, sizeof pointer), "publish");
    return pointer;
}

template <typename T>
std::vector<T> KernelRig::copyBack(const T* devicePointer, std::size_t count) {
    std::vector<T> values(count);
    check(cudaMemcpy(values.data(), devicePointer, count * sizeof(T), cudaMemcpyDeviceToHost), "cudaMemcpy");
    return values;
}
